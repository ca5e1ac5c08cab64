#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program under a real X server: one top-level window titled "Tonkaro" with a client
# area of 441 x 300 that cannot be resized, the program's icon, and exit code 0 after a close
# request.
set -u
source "$(dirname "$0")/lib/e2e.sh"
e2e_setup x import xprop SendDeleteWindow
cd "$W" || exit 1

tonkaro_start
PROGRAM=$TONKARO_PID

WID=$(x_find_window Tonkaro 20) || fail "no visible window titled Tonkaro"
x_screenshot "$WID" "$W/window.png" || fail "no screenshot"

read -r WIDTH HEIGHT < <(xwininfo -id "$WID" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
[[ $WIDTH == 441 && $HEIGHT == 300 ]] || fail "client area ${WIDTH}x${HEIGHT}, expected 441x300"

# Where the window opens is the window system's choice, never the stored 238, 64.
read -r LEFT TOP < <(xwininfo -id "$WID" | awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} END{print x, y}')
[[ "$LEFT,$TOP" != "238,64" ]] || fail "the window opened at the stored position 238, 64"
HINTS=$(xprop -id "$WID" WM_NORMAL_HINTS)
grep -q "program specified location" <<<"$HINTS" && fail "the program asks for a position"
MIN=$(sed -n 's/.*program specified minimum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p' <<<"$HINTS")
MAX=$(sed -n 's/.*program specified maximum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p' <<<"$HINTS")
[[ $MIN == 441x300 && $MAX == 441x300 ]] || fail "size hints min $MIN max $MAX, expected both 441x300"
# Nothing for a window manager to offer as maximising: the Motif hints hold neither the maximise
# function (0x10) nor the maximise button (0x40).
read -r _ FUNCTIONS DECORATIONS _ < <(xprop -id "$WID" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
[[ -n $DECORATIONS ]] || fail "no _MOTIF_WM_HINTS"
((FUNCTIONS & 0x10)) && fail "the window manager is allowed to maximise the window"
((DECORATIONS & 0x40)) && fail "the window manager is asked for a maximise button"

# The icon, once the resources are part of the build: 16, 32 and 48 pixel images.
ICON=$(xprop -id "$WID" -notype 32c _NET_WM_ICON 2>/dev/null | head -c 200000)
if [[ -f $TONKARO_SOURCE/resources/tonkaro.qrc ]]; then
    for size in 16 32 48; do
        grep -qE "(= |, )$size, $size, " <<<"$ICON" || fail "no ${size}x${size} image in _NET_WM_ICON"
    done
else
    echo "note: resources/tonkaro.qrc not there yet; icon sizes not checked"
fi

x_close_window "$WID" || fail "could not send the close request"
for ((i = 0; i < 500; i++)); do
    kill -0 "$PROGRAM" 2>/dev/null || break
    sleep 0.02
done
kill -0 "$PROGRAM" 2>/dev/null && fail "still running 10 s after the close request"
wait "$PROGRAM"
STATUS=$?
TONKARO_PID=
[[ $STATUS == 0 ]] || fail "exit code $STATUS after the close request"

# Ended by the session (SIGTERM): the window closes and the exit code is 0 as well.
tonkaro_start
PROGRAM=$TONKARO_PID
x_find_window Tonkaro 20 >/dev/null || fail "no window on the second start"
kill -TERM "$PROGRAM"
wait "$PROGRAM"
STATUS=$?
TONKARO_PID=
[[ $STATUS == 0 ]] || fail "exit code $STATUS after SIGTERM"

echo "PASS"
