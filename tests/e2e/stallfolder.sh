#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Entering a folder that stalls, as a folder of a network share does when its server stops
# answering: a FUSE mirror (lib/stallfs.py) whose folder "stall" holds its listing and every call
# on its entries while the script lets them wait. The program shows the share's root.
#   - by typing: "\stall" typed after the path field's text. During the stall (10 s) the window
#     answers every ping within 200 ms; a click below the file list's entries and Down twice
#     are given; after it the lists show the folder and the second file (660 Hz) is heard;
#   - by a click on "stall" in the folder list: the window answers every ping within 200 ms, and
#     a close request during the stall ends the program within 1 s, with exit code 0.
# Prints the slowest ping of each stall and the time from the close request to the end.
#
# Needs fusermount3 and a python3 with fusepy; exit 77 (skipped) when FUSE cannot be used here.
# shellcheck source-path=SCRIPTDIR
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/e2e.sh"

stallshare_usable
e2e_setup x pulse PingWindow SendDeleteWindow

MNT=$W/share
HOLD=$W/hold
STALL_SECONDS=10
PING_LIMIT_MS=200
EXIT_LIMIT_MS=1000
tone "$W/files/top.wav" 330
tone "$W/files/stall/s1.wav" 440
tone "$W/files/stall/s2.wav" 660
mkdir "$MNT"
# At exit every held call goes on, and the program ends, before the mirror goes.
stop_program() {
    rm -f "$HOLD"
    tonkaro_stop
}
e2e_at_exit stop_program
stallshare_mount "$MNT" "$W/files" "$HOLD" "$W/calls" --calls all --match stall --seconds 60

# The folder list's rows: the drive's root, one row per folder down to the share's root, then
# "stall", its only subfolder.
IFS=/ read -ra parts <<<"${MNT#/}"
STALL_ROW=$((${#parts[@]} + 1))
# shellcheck disable=SC2046 # prints the two words X Y
folder_row() { echo 90 $((74 + 16 * $1)); }

# Holds the folder's calls from now on, and waits until the program is caught in one.
stall_starts() { # action...
    local held
    touch "$HOLD"
    held=$(stallshare_held)
    "$@"
    stallshare_wait_held "$held" || fail "$*: the program made no call into the folder: nothing stalls, so nothing is tested"
}

folder_shown() { # dir
    local end=$(($(now_ms) + 10000))
    while [ "$(now_ms)" -lt "$end" ]; do
        [ "$(tonkaro_folder)" = "$1" ] && return 0
        sleep 0.05
    done
    return 1
}

release() { rm -f "$HOLD"; }

tonkaro_start "$MNT/top.wav"
WID=$(tonkaro_main_window) || fail "the main window did not open: $(cat "$TONKARO_LOG")"
tonkaro_wait_folder "$MNT" || fail "the lists did not go to $MNT"

# --- By typing ------------------------------------------------------------------------------------
x_click "$WID" 200 20
x_key End
stall_starts xdotool type --delay 30 '\stall'
started=$(now_ms)
check "typed: the window answers every ping within $PING_LIMIT_MS ms during the stall" \
    pings_answered "typed, during the stall" 3 "$PING_LIMIT_MS"
# Given during the stall: a click below the file list's entries (it takes the focus), Down, Down.
x_click "$WID" 300 280
x_key Down
x_key Down
sleep $((STALL_SECONDS - ($(now_ms) - started) / 1000))
heard_case "typed: Down twice during the stall plays the second file after it" 660 1.5 release
check "typed: the lists show the folder after the stall" folder_shown "$MNT/stall"

# --- By a click in the folder list ---------------------------------------------------------------
# Back to the share's root (the row above "stall"), then into "stall".
# shellcheck disable=SC2046
x_click "$WID" $(folder_row $((STALL_ROW - 1)))
folder_shown "$MNT" || fail "a click on the share's root did not go there"
# shellcheck disable=SC2046
stall_starts x_click "$WID" $(folder_row "$STALL_ROW")
check "clicked: the window answers every ping within $PING_LIMIT_MS ms during the stall" \
    pings_answered "clicked, during the stall" 2 "$PING_LIMIT_MS"
close_ends_program "closed during the stall" "$EXIT_LIMIT_MS"
release

no_sanitizer_report() { ! grep -q "Sanitizer" "$TONKARO_LOG"; }
check "the program's output holds no sanitizer report" no_sanitizer_report
checks_done
