#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program, on a real X server and a real sound server, given hostile names from outside:
# a FIFO (with a writer waiting for a reader, and without), device nodes, symbolic link loops, a
# path far beyond the length limit, a name that is not UTF-8, and names with a backslash or a
# colon (which must not play the file the text reads as: a\b.wav is not a/b.wav), each named on
# the command line or dropped onto the window; a dropped name with a NUL (which must not play the
# file named by the bytes before it); and a selected file that has become a FIFO when it
# is played again. For each, the script checks the error box (its text), that the window opens,
# the tone heard (mostly silence), that a FIFO's writer is never let go, and that the program still
# answers afterwards: a wave file dropped next is heard.
#
# Needs TONKARO_BIN and TONKARO_TOOLS (DragSource, ReferenceBox). Exit 77 (skipped) when a tool
# is missing.
set -uo pipefail

source "$(dirname "$0")/lib/e2e.sh"
e2e_setup x pulse import compare DragSource ReferenceBox

WRITER_PID=
stop_writer() {
    [ -n "$WRITER_PID" ] && kill "$WRITER_PID" 2>/dev/null && wait "$WRITER_PID" 2>/dev/null
}
e2e_at_exit stop_writer

tone "$W/plain/c.wav" 660
tone "$W/plain/caf"$'\xe9'".wav" 550
mkdir -p "$W/pipes" "$W/loops" "$W/trap/x\\y"
mkfifo "$W/pipes/fifo.wav"
ln -s self.wav "$W/loops/self.wav"
ln -s ping "$W/loops/pong"
ln -s pong "$W/loops/ping"
ln -s . "$W/loops/here"
tone "$W/trap/a/b.wav" 900
tone "$W/trap/a\\b.wav" 300
tone "$W/trap/x\\y/z.wav" 300
tone "$W/trap/12:30.wav" 300
tone "$W/trap/12/30.wav" 900
tone "$W/trap/m0000.wav" 300
deep=$W/deep
for letter in a b c d e f g; do
    deep=$deep/$(printf "%040d" 0 | tr 0 "$letter")
done
tone "$deep/far.wav" 300

# Where drops land: the middle of the file list.
FILES_AT="312 166"

# Makes a writer wait for a reader of a FIFO; it leaves $W/writer-went-on once it is let go.
writer_start() { # fifo
    rm -f "$W/writer-went-on"
    (exec 3>"$1" && touch "$W/writer-went-on") &
    WRITER_PID=$!
}

writer_stop() {
    sleep 0.3
    check "$1: the FIFO's writer still waits" [ ! -e "$W/writer-went-on" ]
    kill "$WRITER_PID" 2>/dev/null
    wait "$WRITER_PID" 2>/dev/null
    WRITER_PID=
}

# The window takes a drop of a wave file and plays it: the program still answers.
answers() { # name
    drag_source_start "$W/plain/c.wav" || {
        check "$1: the drag source shows" false
        return
    }
    pulse_record_start "$W/rec.wav"
    check "$1, then a good file: the program takes the drop" drag_to "$WID" $FILES_AT >/dev/null
    check "$1, then a good file: the lists show it" tonkaro_wait_folder "$W/plain"
    sleep 0.6
    pulse_record_stop
    drag_source_stop
    local heard
    heard=$(tone_of "$W/rec.wav")
    check "$1, then a good file: 660 Hz (heard $heard)" near "$heard" 660
}

# Starts the program with ARGS and checks what happens:
#   BOX      "-" for no error box, "*" for an error box of any text, else the box's exact text
#   HZ       the tone heard while the window opens, or "silence"
start_case() { # name box hz args...
    local name=$1 box=$2 hz=$3
    shift 3
    echo "--- started with $name"
    pulse_record_start "$W/rec.wav"
    tonkaro_start "$@"
    if [ "$box" != - ]; then
        local id
        if id=$(tonkaro_error_box); then
            [ "$box" = "*" ] || check "$name: the box says '$box'" tonkaro_box_says "$id" "$box"
            check "$name: OK dismisses the box" tonkaro_dismiss_box "$id"
        else
            check "$name: an error box shows" false
        fi
    fi
    WID=$(tonkaro_main_window) || {
        check "$name: the main window opens" false
        pulse_record_stop
        tonkaro_stop
        return
    }
    sleep 0.6
    check "$name: no error box is left" [ "$(x_windows_named Tonkaro | wc -l)" = 1 ]
    pulse_record_stop
    check_heard "$name" "$hz" "$W/rec.wav"
    answers "started with $name"
    tonkaro_stop
}

# Drops ITEM (see drag_source_start) onto the file list of the running program (WID) and checks
# that no box shows and nothing is heard; then that the program still answers.
drop_case() { # name item...
    local name=$1
    shift
    echo "--- dropped $name"
    drag_source_start "$@" || {
        check "$name: the drag source shows" false
        return
    }
    pulse_record_start "$W/rec.wav"
    check "$name: the drag ends" drag_to "$WID" $FILES_AT >/dev/null
    sleep 0.6
    check "$name: no error box" [ "$(x_windows_named Tonkaro | wc -l)" = 1 ]
    pulse_record_stop
    drag_source_stop
    local heard
    heard=$(tone_of "$W/rec.wav")
    check "$name: silence (heard $heard)" [ "$heard" = silence ]
    answers "dropped $name"
}

writer_start "$W/pipes/fifo.wav"
start_case "a FIFO with a writer waiting"  -                     silence  "$W/pipes/fifo.wav"
writer_stop "started with a FIFO"
start_case "a FIFO"                        -                     silence  "$W/pipes/fifo.wav"
start_case "/dev/zero"                     -                     silence  /dev/zero
start_case "/dev/null"                     -                     silence  /dev/null
[ -e /dev/tty ] && start_case "/dev/tty"   -                     silence  /dev/tty
start_case "a link to itself"              "Invalid filename."   silence  "$W/loops/self.wav"
start_case "two links to each other"       "*"                   silence  "$W/loops/ping/a.wav"
start_case "a folder link to its folder"   -                     silence  "$W/loops/here/here/here/here"
start_case "a path beyond the limit"       "I/O error 206."      silence  "$deep/far.wav"
start_case "a name that is not UTF-8"      -                     550      "$W/plain/caf"$'\xe9'".wav"
start_case "a name with a backslash"       -                     silence  "$W/trap/a\\b.wav"
start_case "a folder with a backslash"     -                     silence  "$W/trap/x\\y/z.wav"
start_case "a name with a colon"           -                     silence  "$W/trap/12:30.wav"

# The file selected at start becomes a FIFO, with a writer waiting, and is played again with Enter.
echo "--- played again after it has become a FIFO"
tone "$W/swap/a.wav" 440
tonkaro_start "$W/swap/a.wav"
WID=$(tonkaro_main_window) || fail "the main window did not open: $(cat "$TONKARO_LOG")"
sleep 0.6
rm "$W/swap/a.wav"
mkfifo "$W/swap/a.wav"
writer_start "$W/swap/a.wav"
pulse_record_start "$W/rec.wav"
x_click "$WID" 200 20
x_key Return
sleep 0.6
pulse_record_stop
heard=$(tone_of "$W/rec.wav")
check "a FIFO played again: silence (heard $heard)" [ "$heard" = silence ]
writer_stop "a FIFO played again"
answers "a FIFO played again"
tonkaro_stop

tonkaro_start
WID=$(tonkaro_main_window) || fail "the main window did not open: $(cat "$TONKARO_LOG")"
writer_start "$W/pipes/fifo.wav"
drop_case "a FIFO with a writer waiting"   "$W/pipes/fifo.wav"
writer_stop "dropped a FIFO"
drop_case "/dev/zero"                      /dev/zero
[ -e /dev/tty ] && drop_case "/dev/tty"    /dev/tty
drop_case "a name with a backslash"        "$W/trap/a\\b.wav"
drop_case "a name with a colon"            "$W/trap/12:30.wav"
drop_case "a name with a NUL"              --url "file://$W/trap/m0000.wav%00.txt"

checks_done
