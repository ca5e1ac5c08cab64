#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program as a Wayland client of weston, nested in a virtual X server so that xdotool
# drives weston's pointer and keyboard. A maximise attempt, by the maximise button of Qt's own
# decoration and by weston's maximise key (Super+Shift+M), may maximise the window for a moment:
# the program keeps running and comes back to its fixed size, a client area of 441 x 300 in the
# 447 x 333 frame of Qt's decoration. A client that keeps its size while configured maximised is
# disconnected by weston for a protocol error, and exits with code 1. Last, a real drop from
# another Wayland client (the DragSource tool) shows the dropped file's folder.
#
# Needs TONKARO_BIN and TONKARO_TOOLS (DragSource). Exit 77 (skipped) when weston, Qt's Wayland
# plugin, Xvfb or imagemagick is missing.
set -uo pipefail

source "$(dirname "$0")/lib/e2e.sh"
weston_installed || skip "weston or qt6-wayland not installed"
e2e_setup x import convert DragSource
FRAME=447x333

weston_start nested || fail "weston did not start: $(tail -n 5 "$WESTON_DIR/weston.log" 2>/dev/null)"
# The pointer rests on weston's panel, which the window pictures leave out (so does its clock).
xdotool mousemove 1190 10
sleep 0.2
import -window root "$W/desktop.png"

# Where a new window is: the box of what differs from an earlier picture of the screen (by default
# the empty desktop) below the panel, as "WIDTHxHEIGHT+X+Y" on the screen.
# shellcheck disable=SC2120 # the earlier picture is optional
window_box() { # [earlier picture]
    import -window root "$W/now.png" || return 1
    convert "${1:-$W/desktop.png}" "$W/now.png" -compose difference -composite -crop 1200x760+0+40 +repage \
        -threshold 0 -format %@ info: | awk -F'[x+]' '{ printf "%dx%d+%d+%d\n", $1, $2, $3, $4 + 40 }'
}

maximised_count() { grep -c 'xdg_toplevel@[0-9]*\.configure([1-9][0-9]*, [1-9][0-9]*,' "$TONKARO_LOG"; }
# The size of the last frame in the protocol log on standard input.
last_geometry() {
    grep -o 'set_window_geometry(0, 0, [0-9]*, [0-9]*)' | tail -n 1 |
        sed 's/.*(0, 0, \([0-9]*\), \([0-9]*\))/\1x\2/'
}

# Waits until the program is back at its fixed size after an attempt: a configure event sized by
# the compositor beyond the first $1, then one that leaves the size to the program (the window
# restored), the frame drawn at the fixed size after that, and the window on screen at that size.
back_at_fixed_size() { # maximised count before the attempt
    local end=$(($(now_ms) + 10000)) since
    while [ "$(now_ms)" -lt "$end" ]; do
        program_running || return 1
        if [ "$(maximised_count)" -gt "$1" ]; then
            since=$(awk '/xdg_toplevel@[0-9]*\.configure\([1-9]/ { text = "" } { text = text $0 "\n" } END { printf "%s", text }' "$TONKARO_LOG")
            grep -q 'xdg_toplevel@[0-9]*\.configure(0, 0,' <<<"$since" &&
                [ "$(last_geometry <<<"$since")" = "$FRAME" ] &&
                [ "$(window_box | cut -d+ -f1)" = "$FRAME" ] && return 0
        fi
        sleep 0.1
    done
    return 1
}

program_running() { kill -0 "$TONKARO_PID" 2>/dev/null; }
no_protocol_error() { ! grep -q 'wl_display@[0-9]*\.error' "$TONKARO_LOG"; }

QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 tonkaro_start
end=$(($(now_ms) + 20000))
until [ "$(last_geometry <"$TONKARO_LOG")" = "$FRAME" ] && box=$(window_box) && [ "${box%%+*}" = "$FRAME" ]; do
    program_running || fail "the program ended on Wayland: $(tail -n 5 "$TONKARO_LOG")"
    [ "$(now_ms)" -lt "$end" ] || fail "no $FRAME window within 20 s (box ${box:-none})"
    sleep 0.1
done
echo "window at $box"
# Qt asks for no maximum, as it only knows the minimum; the program's own request follows.
[ "$(grep -o 'xdg_toplevel@[0-9]*\.set_max_size([0-9]*, [0-9]*)' "$TONKARO_LOG" | tail -n 1 | cut -d. -f2)" = \
    "set_max_size(441, 300)" ] || fail "the compositor is not told that the window cannot grow"

# The maximise button of Qt's decoration: second from the right, 40 pixels left of the frame's
# right edge, in the middle of the 30-pixel title bar.
IFS='x+' read -r width _ left top <<<"$box"
before=$(maximised_count)
xdotool mousemove $((left + width - 40)) $((top + 15))
sleep 0.2
xdotool click 1
check "the decoration's maximise button leaves the program running at $FRAME" back_at_fixed_size "$before"
xdotool mousemove 1190 10

before=$(maximised_count)
xdotool key super+shift+m
check "weston's maximise key leaves the program running at $FRAME" back_at_fixed_size "$before"

check "the program is still running" program_running

# A real drop between two Wayland clients: a drag from the DragSource tool carrying a wave file,
# released over the program's window, shows the file's folder in the lists.
tone "$W/dropped/e.wav" 660
QT_QPA_PLATFORM=wayland drag_source_launch "$W/dropped/e.wav"
end=$(($(now_ms) + 20000))
until import -window root "$W/now.png" &&
    source_box=$(convert "$W/now.png" -fill black +opaque '#ff00ff' -format %@ info: 2>/dev/null) &&
    [ "${source_box%%+*}" = 160x80 ]; do
    [ "$(now_ms)" -lt "$end" ] || fail "no DragSource window within 20 s (box ${source_box:-none})"
    sleep 0.1
done
IFS='x+' read -r _ _ source_left source_top <<<"$source_box"
# The middle of the file list, unless the source covers it; then the middle of the path field.
to_x=$((left + 3 + 312)) to_y=$((top + 30 + 166))
if ((to_x >= source_left && to_x < source_left + 160 && to_y >= source_top && to_y < source_top + 80)); then
    to_x=$((left + 3 + 240)) to_y=$((top + 30 + 20))
fi
check "the drag ends" drag_along $((source_left + 80)) $((source_top + 40)) "$to_x" "$to_y" >/dev/null
check "the program takes the drop" [ "$(drag_source_result)" = dropped ]
check "the lists show the dropped file's folder" tonkaro_wait_folder "$W/dropped"
drag_source_stop
check "no protocol error" no_protocol_error
checks_done
