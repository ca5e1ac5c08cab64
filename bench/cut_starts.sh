#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# No start lost, on the real program under a real X server and a real sound server: the null
# sink's monitor is recorded while the program plays, ROUNDS times (24) each,
#   - a start after silence: a quiet tone is stopped with Escape, and after a pause the next file
#     is selected;
#   - a cut: the quiet tone plays when the next file is selected, and is cut off;
# and the next file starts with a ramp (lib/ramps.py) so that its first frames are known. In
# every start, the first frame heard must be the file's first frame, every frame after it the
# file's (no break, nothing missing), and nothing of the tone before may be heard once its fade
# (at most 5 ms) is over: in a cut the new sound overlaps the old one's fade, so its first frames
# are judged with the fade's level allowed for. The sounds are made at the sink's rate and
# recorded at it, so that the server converts nothing and the frames come back as they are.
#
# Two conditions of the server each, as TONKARO_SOUND_SERVER picks it:
#   PulseAudio, rewinding: the sink held low by no recorder, so it rewinds what it has mixed ahead
#       when a sound starts; the monitor is recorded with a 1 s buffer, in which the rewind
#       replaces what it replaced on the sink (a recorder with a short buffer has passed that on,
#       and shows a start cut short that nobody heard). Even so the monitor keeps back only what
#       the sink says it holds as each piece of a block is mixed, less than the whole block: a
#       start written over a block after the wake that mixed it is rewound into and heard whole,
#       yet shows here cut short by a millisecond or two;
#   PulseAudio, no rewinds: the sink does not rewind, held at 20 ms by the keep-alive recorder;
#   PipeWire at a small period (256 frames) and at a desktop's period (1024 frames). It never
#       rewinds, and its monitor carries what is played.
# Prints, per condition, how many starts of each kind were whole.
#
# A measurement, not a test of the suite: on a busy machine a sound server that is starved drops
# frames for any player, and the judgement here is frame by frame, so it is run by hand, on a quiet
# machine, and its counts are read as figures. A starved server or recorder shows as a break
# inside a sound.
#
# Usage: bench/cut_starts.sh BUILD   (TONKARO_SOUND_SERVER=pipewire for PipeWire; ROUNDS=24)
# Exit 77 (skipped) when a tool is missing.
set -uo pipefail

source "$(dirname "$0")/../tests/e2e/lib/e2e.sh"
e2e_build_tree "${1:?usage: $0 BUILD}"
pulse_installed || skip "$(pulse_server_name), pactl, parec or sox not found"
e2e_setup x pulse-folder python3
ROUNDS=${ROUNDS:-24}

# Each condition: its name, then the settings of the server (NAME=VALUE...) and the latency at
# which the monitor is recorded (ms), after a colon.
if [ "${TONKARO_SOUND_SERVER:-}" = pipewire ]; then
    CONDITIONS=("small-period PIPEWIRE_QUANTUM=256 : 20" "period-1024 PIPEWIRE_QUANTUM=1024 : 20")
else
    CONDITIONS=("rewinding PULSE_KEEPALIVE_MSEC=0 PULSE_SINK_REWINDS=1 : 1000"
        "no-rewinds PULSE_KEEPALIVE_MSEC=20 PULSE_SINK_REWINDS=0 : 20")
fi

# One condition: a fresh server and program, the rounds recorded, the starts judged.
run_condition() { # name settings... : msec
    local name=$1 settings=() msec round rate
    shift
    while [ "$1" != : ]; do
        settings+=("$1")
        shift
    done
    msec=$2
    tonkaro_stop
    pulse_stop
    export "${settings[@]}"
    pulse_start || fail "$name: $(pulse_server_name) did not start: $(cat "$PULSE_DIR/server.log")"
    rate=$(pulse_sink_rate)
    # The list is sorted: quiet.wav (a quiet tone, 20 s), then ramp.wav.
    mkdir -p "$W/$name"
    python3 "$e2e_lib/ramps.py" make "$W/$name" "$rate" 2 || fail "the sounds were not made"
    tonkaro_start "$W/$name"
    WID=$(tonkaro_main_window) || fail "$name: the main window did not open: $(cat "$TONKARO_LOG")"
    tonkaro_wait_folder "$W/$name" || fail "$name: the lists did not go to $W/$name"
    x_click "$WID" 250 50
    sleep 0.1
    x_key Escape
    pulse_record_start "$W/$name.wav" "$msec" "$rate" || fail "$name: the recorder did not attach"
    # The recorder's first buffer is let through before the first start.
    sleep "$((msec / 1000)).5"
    for round in $(seq "$ROUNDS"); do
        [ "$round" = 1 ] || x_key Up
        sleep 0.1
        x_key Escape
        sleep 0.4
        x_key Down # the ramp after silence
        sleep 0.45
        x_key Up
        sleep 0.25
        x_key Down # the ramp cutting the quiet tone off
        sleep 0.45
    done
    # What the recorder's buffer holds reaches the file before it stops.
    sleep "$((msec / 1000 + 1))"
    pulse_record_stop
    echo "--- $name ($(pulse_server_name), sink at $rate Hz)"
    check "$name: every start whole, $ROUNDS of each kind" \
        python3 "$e2e_lib/ramps.py" judge "$W/$name.wav" "$W/$name/ramp.wav" "$ROUNDS"
}

for condition in "${CONDITIONS[@]}"; do
    # shellcheck disable=SC2086 # a condition is a list of words
    run_condition $condition
done
checks_done
