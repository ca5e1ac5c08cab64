#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The program started with a file named on its command line, on a real X server and a real sound
# server: for a full path, a path with spaces (whole and split), relative paths, folders, patterns
# (with '*', and with '?', whose file list is checked by its tones), a file in a folder whose name
# holds '?' and '*', a missing file, a missing folder, a file that holds no sound, Qt's own options
# around the file and names after "--" that look like options, the script checks the error box
# (its text, and that it comes before the main window), the folder the lists show (the program's
# current directory) and the tone that reaches the sound server's null sink.
#
# Needs TONKARO_BIN and TONKARO_TOOLS (ReferenceBox). Exit 77 (skipped) when a tool is missing.
set -uo pipefail

source "$(dirname "$0")/lib/e2e.sh"
e2e_setup x pulse import compare ReferenceBox

tone "$W/My Sounds/a.wav" 440
tone "$W/My Sounds/b.wav" 554
tone "$W/plain/c.wav" 660
tone "$W/plain/d.wav" 880
tone "$W/plain/sub/e.wav" 1100
echo "not a sound" >"$W/plain/notes.txt"
tone "$W/dings/ding.wav" 440
tone "$W/dings/ding1.wav" 554
tone "$W/dings/ding12.wav" 660
tone "$W/wh?t*/e.wav" 1100

# Starts the program from START with ARGS and checks what happens:
#   BOX      "-" for no error box, "*" for an error box of any text, else the box's exact text
#   FOLDER   the folder the lists show once the window is open
#   HZ       the tone heard, or "silence"
open_case() { # name start box folder hz args...
    local name=$1 start=$2 box=$3 folder=$4 hz=$5
    shift 5
    echo "--- $name"
    pulse_record_start "$W/rec.wav"
    cd "$start" && tonkaro_start "$@" && cd "$W" || fail "cannot start from $start"
    if [ "$box" != - ]; then
        local id
        id=$(tonkaro_error_box) || {
            check "$name: an error box shows" false
            tonkaro_stop
            pulse_record_stop
            return
        }
        check "$name: the box comes before the main window" [ "$(x_windows_named Tonkaro | wc -l)" = 1 ]
        [ "$box" = "*" ] || check "$name: the box says '$box'" tonkaro_box_says "$id" "$box"
        check "$name: OK dismisses the box" tonkaro_dismiss_box "$id"
    fi
    check "$name: the main window opens" tonkaro_main_window >/dev/null
    check "$name: the lists show $folder" tonkaro_wait_folder "$folder"
    sleep 0.6 # the tone, 0.4 s, started before the window showed
    check "$name: no error box" [ "$(x_windows_named Tonkaro | wc -l)" = 1 ]
    pulse_record_stop
    check_heard "$name" "$hz" "$W/rec.wav"
    [ "$hz" = silence ] || check_one_tone "$name" "$W/rec.wav"
    case $name in
    "full path") replay_case "$name" 880 ;;
    "pattern with ?") replay_case "$name" silence && rows_case "$name" 440 554 ;;
    esac
    tonkaro_stop
}

# Records while ACTION runs and the sound it starts plays out; checks that HZ, or silence, is heard.
heard_after() { # what hz action...
    local what=$1 hz=$2
    shift 2
    pulse_record_start "$W/rec.wav"
    "$@"
    sleep 0.6
    pulse_record_stop
    check_heard "$what" "$hz" "$W/rec.wav"
}

# With the window open, Enter in the path field plays the selection again: the file named on the
# command line is the selected one; with nothing selected, nothing is heard.
replay_case() { # name hz
    local id
    id=$(tonkaro_main_window) || return
    x_click "$id" 200 20
    heard_after "$1: Enter replays the selected file" "$2" x_key Return
}

# What the file list holds, told by the tones of its files: a click on the first row plays that row,
# End then plays the last.
rows_case() { # name first-hz last-hz
    local id
    id=$(tonkaro_main_window) || return
    heard_after "$1: the first row" "$2" x_click "$id" 250 50
    heard_after "$1: the last row" "$3" x_key End
}

# A relative argument is taken against the folder the lists show, not the one the program was
# started in: first its folder part, against the root, where the lists stand after start-up; then
# the whole argument, against the folder that first move reached, so a relative argument with a
# folder part names a folder below that one, which is missing ("Invalid filename"), and only a bare
# name can name a file. The lists stay where the first move put them.
R=${W#/}

#         name                   started in        box                folder           tone     arguments
open_case "full path"            "$W"              -                  "$W/plain"       880      "$W/plain/d.wav"
open_case "with spaces, whole"   "$W"              -                  "$W/My Sounds"   554      "$W/My Sounds/b.wav"
open_case "with spaces, split"   "$W"              "File not found."  "$W"             silence  "$W/My" "Sounds/b.wav"
open_case "later items ignored"  "$W"              -                  "$W/plain"       660      "$W/plain/c.wav" "$W/plain/d.wav"
open_case "empty first item"     "$W"              -                  /                silence  "" "$W/plain/c.wav"
open_case "relative, with folders" "$W/My Sounds"  "Invalid filename." "$W/plain"      silence  "$R/plain/c.wav"
open_case "bare name"            "$W/plain"        "File not found."  /                silence  c.wav
open_case "folder"               "$W"              -                  "$W/plain/sub"   silence  "$W/plain/sub"
open_case "folder, slash"        "$W"              -                  "$W/plain"       silence  "$W/plain/"
open_case "pattern"              "$W"              -                  "$W/plain"       silence  "$W/plain/*.wav"
# '?' stands for one character or, before the dot, none: ding.wav and ding1.wav are listed, not
# ding12.wav, and nothing is selected.
open_case "pattern with ?"       "$W"              -                  "$W/dings"       silence  "$W/dings/ding?.wav"
# A Linux folder's name may hold '?' and '*': a file in it opens as any other.
open_case "folder named wh?t*"   "$W"              -                  "$W/wh?t*"       1100     "$W/wh?t*/e.wav"
open_case "missing file"         "$W"              "File not found."  "$W/plain"       silence  "$W/plain/zzz.wav"
open_case "missing folder"       "$W"              "*"                /                silence  "$W/gone/a.wav"
open_case "not a sound"          "$W"              -                  "$W/plain"       silence  "$W/plain/notes.txt"
open_case "no argument"          "$W"              -                  /                silence
open_case "Qt options first"     "$W"              -                  "$W/plain"       880      -platform xcb -style fusion "$W/plain/d.wav"
open_case "Qt option after"      "$W"              -                  "$W/plain"       880      "$W/plain/d.wav" -style fusion
open_case "a file after --"      "$W"              -                  "$W/plain"       880      -- "$W/plain/d.wav"
open_case "a file named --help"  "$W"              "File not found."  /                silence  -- --help
open_case "-style after --"      "$W"              "File not found."  /                silence  -- -style fusion

checks_done
