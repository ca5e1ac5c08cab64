#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sound-server fault figures on the real program under Xvfb and a private PulseAudio server:
#   - how long a key press that selects (and so plays) a file keeps the window from its events,
#     with the server up, with none, and with one that hung: PingWindow presses the key and times
#     an X ping queued behind it;
#   - how soon sound is heard again after the server was killed and started again: from the
#     server's launch, and from the first key press once it answers, to the first frame of the
#     selected file on the null sink's monitor. The key is pressed as soon as the server answers,
#     before the null sink has settled into small blocks, as a user would. For comparison, the
#     same figures for paplay started as soon as a restarted server answers: what the sink itself
#     takes to sound after a restart.
#
# Usage: bench/soundserver_faults.sh BUILD_DIR [RUNS]   (RUNS defaults to 10)
set -uo pipefail

source "$(dirname "$0")/../tests/e2e/lib/e2e.sh"
e2e_build_tree "${1:?usage: $0 BUILD_DIR [RUNS]}"
runs=${2:-10}
e2e_setup x pulse PingWindow FirstSound
stop_watch() {
    [ -n "${watch:-}" ] && pkill -P "$watch" 2>/dev/null
}
e2e_at_exit stop_watch

# Two short tones: the keys go back and forth between them.
mkdir -p "$W/tones"
sox -n -r 44100 -c 2 -b 16 "$W/tones/a.wav" synth 0.3 sine 440
sox -n -r 44100 -c 2 -b 16 "$W/tones/b.wav" synth 0.3 sine 660
tonkaro_start "$W/tones"
WID=$(tonkaro_main_window) || fail "the main window did not open"
tonkaro_wait_folder "$W/tones" || fail "the lists did not go to $W/tones"
x_click "$WID" 250 50
sleep 0.5

key=Up
next_key() { if [ "$key" = Up ]; then key=Down; else key=Up; fi; }

# RUNS key presses, each timed with PingWindow, a pause between them for the sound.
ping_runs() { # file
    local run
    : >"$1"
    for run in $(seq "$runs"); do
        next_key
        "$TONKARO_TOOLS/PingWindow" "$WID" "$key" 10000 >>"$1" || fail "the window did not answer"
        sleep 0.4
    done
}

summary() { # label file
    sort -n "$2" | awk -v label="$1" '
        { v[NR] = $1 }
        END { printf "%-44s runs %d  min %.1f  median %.1f  max %.1f ms\n", label, NR, v[1],
                      (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[NR] }'
}

ping_runs "$W/up.txt"
pulse_freeze
ping_runs "$W/hung.txt"
pulse_thaw
sleep 1
pulse_kill
ping_runs "$W/none.txt"

# Kills the server, launches it again and runs PLAYER as soon as it answers; the times from the
# launch and from the player's start to the first frame go to FILE-launch.txt and FILE-play.txt.
restart_runs() { # file player...
    local out=$1 run launch started
    shift
    : >"$out-launch.txt"
    : >"$out-play.txt"
    for run in $(seq "$runs"); do
        pulse_kill
        launch=$(date +%s%3N)
        pulse_launch || fail "PulseAudio did not start again"
        rm -f "$W/first"
        (parec --latency-msec=5 -d null.monitor --raw --format=float32le --rate=44100 --channels=1 2>/dev/null |
            "$TONKARO_TOOLS/FirstSound" >"$W/first") &
        watch=$!
        _pulse_wait_source_outputs 2 || fail "the monitor watch did not attach"
        started=$(date +%s%3N)
        "$@" || fail "$1 failed"
        for _ in $(seq 250); do
            [ -s "$W/first" ] && break
            sleep 0.02
        done
        [ -s "$W/first" ] || fail "run $run: nothing was heard after the restart ($1)"
        pkill -P "$watch" 2>/dev/null
        wait "$watch" 2>/dev/null
        watch=
        awk -v t="$launch" '{ printf "%.1f\n", $1 - t }' "$W/first" >>"$out-launch.txt"
        awk -v t="$started" '{ printf "%.1f\n", $1 - t }' "$W/first" >>"$out-play.txt"
        [ -n "${player:-}" ] && wait "$player"
        player=
        sleep 0.4
    done
}

press_key() {
    next_key
    "$TONKARO_TOOLS/PingWindow" "$WID" "$key" 10000 >/dev/null
}

start_paplay() {
    paplay "$W/tones/b.wav" &
    player=$!
}

restart_runs "$W/program" press_key
restart_runs "$W/paplay" start_paplay

summary "key press -> window answers, server up" "$W/up.txt"
summary "key press -> window answers, server hung" "$W/hung.txt"
summary "key press -> window answers, no server" "$W/none.txt"
summary "restart: server launch -> first frame" "$W/program-launch.txt"
summary "restart: first key -> first frame" "$W/program-play.txt"
summary "restart, paplay: launch -> first frame" "$W/paplay-launch.txt"
summary "restart, paplay: start -> first frame" "$W/paplay-play.txt"
