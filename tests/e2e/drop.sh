#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Files dropped on the real program by a real drag from another X client (the DragSource tool,
# driven with xdotool), under a real X server and a real sound server: one file, the same file
# again, several files (the first only), a folder, a file that is gone by the time it is dropped
# (the error box, then the program goes on) and a file that holds no sound. The script checks the
# folder the lists show (the program's current directory), the error box and the tone heard on
# the null sink.
#
# Needs TONKARO_BIN and TONKARO_TOOLS (DragSource, ReferenceBox). Exit 77 (skipped) when a tool
# is missing.
set -uo pipefail

source "$(dirname "$0")/lib/e2e.sh"
e2e_setup x pulse import compare DragSource ReferenceBox

tone "$W/My Sounds/a.wav" 440
tone "$W/My Sounds/b.wav" 554
tone "$W/plain/c.wav" 660
tone "$W/plain/sub/e.wav" 1100
echo "not a sound" >"$W/plain/notes.txt"

tonkaro_start
WID=$(tonkaro_main_window) || fail "the main window did not open: $(cat "$TONKARO_LOG")"
tonkaro_wait_folder / || fail "the program did not start in the root"

# Where drops land: the middle of the file list, of the folder list, of the path field.
declare -A ON=([files]="312 166" [folders]="96 178" [path]="240 20")

# Drags FILES onto a control of the window (ON) and checks what follows:
#   BOX      "-" for no error box, else its exact text
#   FOLDER   the folder the lists show afterwards
#   HZ       the tone heard, or "silence"
drop_case() { # name on box folder hz files...
    local name=$1 on=$2 box=$3 folder=$4 hz=$5
    shift 5
    echo "--- $name"
    drag_source_start "$@" || {
        check "$name: the drag source shows" false
        return
    }
    pulse_record_start "$W/rec.wav"
    check "$name: the drag ends" drag_to "$WID" ${ON[$on]} >/dev/null
    check "$name: the program takes the drop" [ "$(drag_source_result)" = dropped ]
    if [ "$box" != - ]; then
        local id
        if id=$(tonkaro_error_box 10); then
            check "$name: the box says '$box'" tonkaro_box_says "$id" "$box"
            check "$name: OK dismisses the box" tonkaro_dismiss_box "$id"
        else
            check "$name: an error box shows" false
        fi
    fi
    check "$name: the lists show $folder" tonkaro_wait_folder "$folder"
    sleep 0.6
    check "$name: no error box is left" [ "$(x_windows_named Tonkaro | wc -l)" = 1 ]
    pulse_record_stop
    drag_source_stop
    check_heard "$name" "$hz" "$W/rec.wav"
    [ "$hz" = silence ] || check_one_tone "$name" "$W/rec.wav"
}

#         name                 on       box                folder           tone     dropped files
drop_case "one file"           files    -                  "$W/My Sounds"   554      "$W/My Sounds/b.wav"
drop_case "the same again"     files    -                  "$W/My Sounds"   554      "$W/My Sounds/b.wav"
drop_case "several files"      files    -                  "$W/plain"       660      "$W/plain/c.wav" "$W/My Sounds/a.wav"
drop_case "a folder"           folders  -                  "$W/plain/sub"   silence  "$W/plain/sub"
drop_case "a file gone"        files    "File not found."  "$W/plain"       silence  "$W/plain/gone.wav"
drop_case "after the error"    path     -                  "$W/My Sounds"   440      "$W/My Sounds/a.wav"
drop_case "not a sound"        files    -                  "$W/plain"       silence  "$W/plain/notes.txt"

checks_done
