#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Playing and stopping on the real program, under a real X server and a real sound server: a
# folder of four distinct tones is opened, and clicks, arrow and Home keys, Enter and Space (in the
# file list and in the path field) and Escape are checked by recording the null sink's monitor and
# finding the tone heard, its length, and silence after Escape.
#
# Needs TONKARO_BIN. Exit 77 (skipped) when a tool is missing.
set -uo pipefail

source "$(dirname "$0")/lib/e2e.sh"
e2e_setup x pulse

# The list is sorted, so the rows are a, b, c, d.
declare -A HZ=([a]=440 [b]=554 [c]=660 [d]=880)
for name in a b c d; do
    tone "$W/tones/$name.wav" "${HZ[$name]}"
done

tonkaro_start "$W/tones"
WID=$(tonkaro_main_window) || fail "the main window did not open: $(cat "$TONKARO_LOG")"
tonkaro_wait_folder "$W/tones" || fail "the lists did not go to $W/tones"

# Window coordinates of the middle of a file-list row, and of the path field.
row() { echo 250 $((50 + 16 * $1)); }
PATH_FIELD="200 20"

# Records while ACTION runs and the sound that it starts plays out, then checks the tone heard
# (a frequency, or "silence") and, for a tone, that its length lies within MIN..MAX seconds.
play_case() { # name hz min max action...
    local name=$1 hz=$2 min=$3 max=$4
    shift 4
    pulse_record_start "$W/rec.wav"
    "$@"
    sleep 0.6
    pulse_record_stop
    local seconds
    seconds=$(pulse_audible_seconds "$W/rec.wav")
    echo "--- $name: $(tone_of "$W/rec.wav"), ${seconds} s"
    check_heard "$name" "$hz" "$W/rec.wav"
    if [ "$hz" != silence ]; then
        check "$name: $min..$max s of sound (heard $seconds s)" \
            awk "BEGIN { exit !($seconds >= $min && $seconds <= $max) }"
    fi
}

# shellcheck disable=SC2046 # row prints the two words X Y
click_row() { x_click "$WID" $(row "$1"); }
keys() { x_key "$@"; }
# A second key while the first tone plays: the first is cut off.
keys_apart() { # seconds key key
    xdotool key "$2" sleep "$1" key "$3"
}

#         name                          tone            seconds     action
play_case "click the third file"        "${HZ[c]}"      0.3 0.5     click_row 2
play_case "down arrow"                  "${HZ[d]}"      0.3 0.5     keys Down
play_case "up arrow"                    "${HZ[c]}"      0.3 0.5     keys Up
play_case "home"                        "${HZ[a]}"      0.3 0.5     keys Home
play_case "click the selected again"    "${HZ[a]}"      0.3 0.5     click_row 0
play_case "enter replays"               "${HZ[a]}"      0.3 0.5     keys Return
play_case "space replays"               "${HZ[a]}"      0.3 0.5     keys space
# Two steps 0.1 s apart: the second file cuts the first off, so clearly less than two tones'
# length (0.8 s) is heard, and the second is the one heard longest.
play_case "each step cuts off the last" "${HZ[c]}"      0.42 0.7    keys_apart 0.1 Down Down
play_case "escape stops"                "${HZ[c]}"      0.02 0.3    keys_apart 0.1 space Escape
play_case "silence after escape"        silence         0 0         sleep 0.2
play_case "escape with nothing playing" silence         0 0         keys Escape
check "escape leaves the window open" tonkaro_main_window >/dev/null
# In the path field, Space plays the file list's selection (and goes into the text); Escape stops.
x_click "$WID" $PATH_FIELD
play_case "space in the path field"     "${HZ[c]}"      0.3 0.5     keys space
play_case "escape in the path field"    "${HZ[c]}"      0.02 0.3    keys_apart 0.1 Return Escape
check "the lists stay in the folder" [ "$(tonkaro_folder)" = "$W/tones" ]

checks_done
