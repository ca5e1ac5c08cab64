#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Drop-to-sound figure: the time from the release of a real drag (DragSource, driven with xdotool,
# onto the program under Xvfb) to the first frame of the dropped file that reaches a private
# PulseAudio server's null sink, as seen on its monitor. For comparison, the same figure for
# paplay started from the shell (start to first frame).
#
# The monitor carries a frame once the sink has mixed it, so each figure includes the sink's
# mixing delay (a few milliseconds with a low-latency client attached): an upper bound on the
# time to the first frame the server accepted.
#
# Usage: bench/drop_latency.sh BUILD_DIR [RUNS]   (RUNS defaults to 20)
set -uo pipefail

source "$(dirname "$0")/../tests/e2e/lib/e2e.sh"
e2e_build_tree "${1:?usage: $0 BUILD_DIR [RUNS]}"
runs=${2:-20}
e2e_setup x pulse DragSource FirstSound

sox -n -r 44100 -c 2 -b 16 "$W/tone.wav" synth 0.3 sine 660
tonkaro_start
WID=$(tonkaro_main_window) || fail "the main window did not open"
drag_source_start "$W/tone.wav" || fail "the drag source did not show"

# Starts watching the monitor for the first audible frame; its time goes to $W/first.
watch_monitor() {
    pulse_watch_first "$W/first" || fail "the monitor watch did not attach"
}

# Waits for the first frame, ends the watch, and prints the delay in ms after START.
delay_after() { # start-ms
    local _
    for _ in $(seq 250); do
        [ -s "$W/first" ] && break
        sleep 0.02
    done
    [ -s "$W/first" ] || return 1
    pulse_watch_stop
    sleep 0.4 # let the tone end, so that the next watch starts in silence
    awk -v start="$1" '{ printf "%.1f\n", $1 - start }' "$W/first"
}

summary() { # label file
    sort -n "$2" | awk -v label="$1" '
        { v[NR] = $1 }
        END { printf "%-28s runs %d  min %.1f  median %.1f  max %.1f ms\n", label, NR, v[1],
                      (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[NR] }'
}

: >"$W/drop.txt"
for run in $(seq "$runs"); do
    watch_monitor
    release=$(drag_to "$WID" 312 166) || fail "run $run: the drag did not end"
    delay_after "$release" >>"$W/drop.txt" || fail "run $run: nothing was heard after the drop"
done

: >"$W/paplay.txt"
for run in $(seq "$runs"); do
    watch_monitor
    start=$(date +%s%3N)
    paplay "$W/tone.wav" &
    player=$!
    delay_after "$start" >>"$W/paplay.txt" || fail "run $run: nothing was heard from paplay"
    wait "$player"
done

summary "drop release -> first frame" "$W/drop.txt"
summary "paplay start -> first frame" "$W/paplay.txt"
