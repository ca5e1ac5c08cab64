#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A sound dragged out of the real program's file list into another X client (the DropTarget
# tool), under a real X server and a real sound server, the pointer driven with xdotool as a hand
# would. While the button is held inside the list, the selection follows the pointer and each new
# selection plays; once the pointer leaves the list, the selected file is dragged, and the other
# client receives its URL. Brought back onto the program's own window, the drag changes nothing:
# no error, no sound, the same folder and selection. A press below the entries drags nothing.
#
# Needs TONKARO_BIN and TONKARO_TOOLS (DropTarget). Exit 77 (skipped) when a tool is missing.
set -uo pipefail

source "$(dirname "$0")/lib/e2e.sh"
e2e_setup x pulse DropTarget
release_button() {
    xdotool mouseup 1 2>/dev/null
}
e2e_at_exit release_button

# Sorted, the rows are a, b, "c été", d; the third name needs percent-encoding in a URL.
DIR="$W/My Sounds"
tone "$DIR/a.wav" 440
tone "$DIR/b.wav" 554
tone "$DIR/c été.wav" 660
tone "$DIR/d.wav" 880

tonkaro_start "$DIR"
WID=$(tonkaro_main_window) || fail "the main window did not open: $(cat "$TONKARO_LOG")"
tonkaro_wait_folder "$DIR" || fail "the lists did not go to $DIR"
drop_target_start || fail "the drop target did not show"

# Screen points: the middle of a file-list row, a point below the entries, the folder list (left
# of the file list, on the program's window), and the middle of the drop target.
read -r WX WY <<<"$(x_window_origin "$WID")"
read -r TX TY <<<"$(x_window_origin "$DROP_TARGET_WID")"
row_y() { echo $((WY + 50 + 16 * $1)); }
LIST_X=$((WX + 250))
BELOW_Y=$((WY + 250))
FOLDERS_X=$((WX + 96))
TARGET="$((TX + 80)) $((TY + 40))"

# Records while ACTION runs and for 0.6 s after; checks the tone heard (or "silence").
heard() { # name hz action...
    local name=$1 hz=$2 heard
    shift 2
    pulse_record_start "$W/rec.wav"
    "$@"
    sleep 0.6
    pulse_record_stop
    heard=$(tone_of "$W/rec.wav")
    echo "--- $name: $heard"
    if [ "$hz" = silence ]; then
        check "$name: silence (heard $heard)" [ "$heard" = silence ]
    else
        check "$name: $hz Hz (heard $heard)" near "$heard" "$hz"
    fi
}

press_at() { xdotool mousemove "$1" "$2" mousedown 1; }
release() {
    sleep 0.1 # a release right after the last move ends a drag without a drop
    xdotool mouseup 1
}

# Nothing changed in the program: one window, the same folder, the same selection (Enter plays it).
unchanged() { # name hz-of-the-selection
    check "$1: no error box" [ "$(x_windows_named Tonkaro | wc -l)" = 1 ]
    check "$1: the lists stay in the folder" [ "$(tonkaro_folder)" = "$DIR" ]
    heard "$1: Enter plays the same selection" "$2" x_key Return
}

echo "=== out to another program"
heard "the press plays its row" 440 press_at "$LIST_X" "$(row_y 0)"
heard "the selection follows the pointer" 660 pointer_glide "$LIST_X" "$(row_y 0)" "$LIST_X" "$(row_y 2)"
# Out to the right along the row, so that no other row is crossed, then over to the target.
pointer_glide "$LIST_X" "$(row_y 2)" $((WX + 600)) "$(row_y 2)"
pointer_glide $((WX + 600)) "$(row_y 2)" $TARGET
heard "the drag plays nothing" silence release
url=$(drop_target_wait 1)
check "the other program receives the file's URL (got '$url')" \
    [ "$url" = "file://${DIR// /%20}/c%20%C3%A9t%C3%A9.wav" ]
unchanged "after the drop" 660

echo "=== back onto the program's own window"
heard "the press plays its row" 554 press_at "$LIST_X" "$(row_y 1)"
pointer_glide "$LIST_X" "$(row_y 1)" "$FOLDERS_X" "$(row_y 1)"
heard "the drop back plays nothing" silence release
unchanged "after the drop back" 554
check "the other program received nothing more" [ "$(drop_target_count)" = 1 ]

echo "=== a press below the entries"
heard "the press plays nothing" silence press_at "$LIST_X" "$BELOW_Y"
pointer_glide "$LIST_X" "$BELOW_Y" $TARGET
release
sleep 0.5
check "no drag reaches the other program" [ "$(drop_target_count)" = 1 ]

echo "=== the list after the drags"
heard "a click plays its row" 880 x_click "$WID" 250 $((50 + 16 * 3))

checks_done
