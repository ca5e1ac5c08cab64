#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The sound-server library (pulse.sh, and pipewire.sh behind it) proven on its own, on the server
# TONKARO_SOUND_SERVER names: it starts isolated in its own folder, a tone played into it is
# recorded and recognised, silence is silence, the sink's rate is read, a stream left playing is
# waited for, a frozen server answers nothing until thawed, the server can be killed and started
# again, and stopping leaves nothing behind.
#
# Needs TONKARO_BIN (the harness asks for it). Exit 77 (skipped) when a tool is missing.
set -uo pipefail

source "$(dirname "$0")/e2e.sh"
pulse_installed || skip "the sound server's programs, pactl, parec or sox not found"
e2e_setup pulse-folder paplay
fails() { # command...
    ! "$@"
}
within() { # value expected tolerance
    awk -v v="$1" -v e="$2" -v t="$3" 'BEGIN { exit !(v != "" && v - e <= t && e - v <= t) }'
}

cd "$W" || fail "no scratch folder"
sox -n -r 44100 -c 2 -b 16 a660.wav synth 0.5 sine 660 vol 0.5

pulse_start || fail "$(pulse_server_name) did not start: $(cat "$PULSE_DIR/server.log")"
dir=$PULSE_DIR
check "the server is the private one" [ "$PULSE_SERVER" = "unix:$dir/pulse/native" ]
expected_rate=44100
[ "${TONKARO_SOUND_SERVER:-}" = pipewire ] && expected_rate=48000
check "the sink's rate ($(pulse_sink_rate))" [ "$(pulse_sink_rate)" = "$expected_rate" ]

pulse_record_start tone.wav && paplay a660.wav && sleep 0.1 && pulse_record_stop
tone=$(pulse_dominant_frequency tone.wav) seconds=$(pulse_audible_seconds tone.wav)
check "a 660 Hz tone recorded (heard $tone Hz)" within "$tone" 660 3
check "its half second recorded ($seconds s)" within "$seconds" 0.5 0.05
pulse_record_start quiet.wav && sleep 0.3 && pulse_record_stop
check "silence recorded as silence" [ "$(pulse_audible_seconds quiet.wav)" = 0.000 ]

# A stream that ends a second from now is waited for; one that plays on is not.
sox -n -r 44100 -c 2 -b 16 long.wav synth 1 sine 330
paplay long.wav &
sleep 0.3
check "a stream ending within the wait is waited for" pulse_wait_no_streams 5
paplay long.wav &
player=$!
sleep 0.3
check "a stream playing past the wait is seen" fails pulse_wait_no_streams 0
wait "$player"

pulse_freeze
check "a frozen server answers nothing" fails timeout 1 pactl info >/dev/null 2>&1
pulse_thaw
check "a thawed server answers" pactl info >/dev/null

pulse_kill
check "the killed server answers nothing" fails pactl info >/dev/null 2>&1
pulse_start || fail "$(pulse_server_name) did not start again: $(cat "$PULSE_DIR/server.log")"
pulse_record_start again.wav && paplay a660.wav && sleep 0.1 && pulse_record_stop
again=$(pulse_dominant_frequency again.wav)
check "the tone recorded after a restart (heard $again Hz)" within "$again" 660 3

pulse_stop
check "the private folder is removed" [ ! -e "$dir" ]
check "no process is left ($(jobs -r | wc -l))" [ "$(jobs -r | wc -l)" = 0 ]
checks_done
