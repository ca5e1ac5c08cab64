#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# How often the real program opens a folder: started on a file, and when a file of another folder
# is dropped on its window, each list reads the new folder once (the folder list its subfolders,
# the file list its wave files), so the folder is opened at most twice before the file plays. The
# program runs under strace, which records every open; the file's own open for playing marks the
# end of the lists' work. The pictures of the lists are PNG images, which Qt reads itself: the
# program loads no image format plugin but the one of its icon's format.
#
# Needs TONKARO_BIN and TONKARO_TOOLS (DragSource). Exit 77 (skipped) when a tool is missing.
set -uo pipefail

source "$(dirname "$0")/lib/e2e.sh"
e2e_setup x pulse strace DragSource
strace -qq -o /dev/null true 2>/dev/null || skip "strace cannot trace here"
STRACE_PID=
wait_strace() {
    tonkaro_stop
    [ -z "$STRACE_PID" ] || wait "$STRACE_PID" 2>/dev/null
}
e2e_at_exit wait_strace

for dir in First Second; do
    tone "$W/$dir/a.wav" 440
    tone "$W/$dir/b.wav" 554
    mkdir -p "$W/$dir/sub" "$W/$dir/other"
    echo "not a sound" >"$W/$dir/notes.txt"
done
TRACE=$W/trace

# The program under strace; TONKARO_PID is the program itself, so tonkaro_stop and
# tonkaro_folder work as usual.
strace -f -qq -e trace=open,openat -o "$TRACE" "$TONKARO_BIN" "$W/First/b.wav" >>"$TONKARO_LOG" 2>&1 &
STRACE_PID=$!
for _ in $(seq 250); do
    TONKARO_PID=$(pgrep -P "$STRACE_PID") && break
    sleep 0.02
done
[ -n "$TONKARO_PID" ] || fail "the program did not start under strace"
WID=$(tonkaro_main_window) || fail "the main window did not open: $(cat "$TONKARO_LOG")"

# Waits until the trace shows the file opened for playing.
played() { # file
    for _ in $(seq 250); do
        grep -q "\"\\(.*/\\)\\?$(basename "$1")\"" "$TRACE" && return 0
        sleep 0.02
    done
    return 1
}

# The opens of a folder as a folder so far, under its full name or its name with a slash.
folder_opens() { # dir
    grep -c "open[at]*(.*\"$1/\\?\", [^)]*O_DIRECTORY" "$TRACE"
}

echo "--- a start on a file"
check "start: b.wav plays" played "$W/First/b.wav"
opens=$(folder_opens "$W/First")
check "start: the folder is opened at most twice (opened $opens times)" [ "$opens" -le 2 ]
check "start: the folder is read at all (opened $opens times)" [ "$opens" -ge 1 ]
others=$(grep -o '/imageformats/[^/ ]*$' "/proc/$TONKARO_PID/maps" | sort -u |
    grep -v '^/imageformats/libqico\.so$' | tr '\n' ' ')
check "start: no image format plugin is loaded but the icon's (others: $others)" [ -z "$others" ]

echo "--- a drop of a file of another folder"
drag_source_start "$W/Second/a.wav" || fail "the drag source did not show"
check "drop: the drag ends" drag_to "$WID" 312 166 >/dev/null
check "drop: the lists show the folder" tonkaro_wait_folder "$W/Second"
check "drop: a.wav plays" played "$W/Second/a.wav"
opens=$(folder_opens "$W/Second")
check "drop: the folder is opened at most twice (opened $opens times)" [ "$opens" -le 2 ]
check "drop: the folder is read at all (opened $opens times)" [ "$opens" -ge 1 ]

checks_done
