# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Real drags between two X clients, for end-to-end scripts. Sourced by lib/e2e.sh; needs
# TONKARO_TOOLS (the folder of the DragSource and DropTarget tools).
#   drag_source_start ITEM...   show a DragSource window carrying these files (DRAG_SOURCE_PID);
#                               returns when it is on screen; an item is a file, or --url and a
#                               percent-encoded URL
#   drag_source_launch ITEM...  start it and return at once (for a window system where xdotool
#                               cannot find its window)
#   drag_source_stop            close it
#   drag_to ID X Y              drag from the DragSource window to (X, Y) inside window ID and
#                               release there; prints the time of the release (ms since the epoch)
#                               and returns when the source has seen the drag end
#   drag_along X1 Y1 X2 Y2      the same between two points of the screen
#   drag_source_result          "dropped" or "cancelled": how the last drag ended
#   drop_target_start           show a DropTarget window (DROP_TARGET_WID) that takes drops of
#                               files; returns when it is on screen
#   drop_target_stop            close it
#   drop_target_count           how many drops it has taken
#   drop_target_wait N          wait until it has taken N drops; prints the URLs of the Nth
#   pointer_glide X1 Y1 X2 Y2   move the pointer from one point of the screen to another
# The pointer moves in small steps with pauses, as a hand would: a release that follows the last
# move at once ends the drag without a drop.

# shellcheck source=end.sh
source "$(dirname "${BASH_SOURCE[0]}")/end.sh"

drag_source_launch() { # item...
    DRAG_SOURCE_OUT=$(mktemp)
    "$TONKARO_TOOLS/DragSource" --at 700,400 "$@" >"$DRAG_SOURCE_OUT" 2>/dev/null &
    # shellcheck disable=SC2034 # e2e_end stops it
    DRAG_SOURCE_PID=$!
}

drag_source_start() { # item...
    drag_source_launch "$@"
    DRAG_SOURCE_WID=$(x_wait_window DragSource 160x80 20)
}

drag_source_stop() {
    e2e_end DRAG_SOURCE_PID DRAG_SOURCE_OUT
}

drag_to() { # id x y
    local sx sy ox oy
    read -r sx sy <<<"$(x_window_origin "$DRAG_SOURCE_WID")"
    read -r ox oy <<<"$(x_window_origin "$1")"
    drag_along $((sx + 80)) $((sy + 40)) $((ox + $2)) $((oy + $3))
}

pointer_glide() { # from-x from-y to-x to-y
    local i
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8))
        sleep 0.05
    done
}

drag_along() { # from-x from-y to-x to-y
    local sx=$1 sy=$2 tx=$3 ty=$4 lines i
    lines=$(wc -l <"$DRAG_SOURCE_OUT")
    xdotool mousemove "$sx" "$sy" mousedown 1
    sleep 0.1
    pointer_glide "$sx" "$sy" "$tx" "$ty"
    sleep 0.1
    date +%s%3N
    xdotool mouseup 1
    for i in $(seq 500); do
        [ "$(wc -l <"$DRAG_SOURCE_OUT")" -gt "$lines" ] && return 0
        sleep 0.02
    done
    return 1
}

drag_source_result() {
    tail -n1 "$DRAG_SOURCE_OUT" | cut -d' ' -f1
}

drop_target_start() {
    DROP_TARGET_OUT=$(mktemp)
    "$TONKARO_TOOLS/DropTarget" --at 700,100 >"$DROP_TARGET_OUT" 2>/dev/null &
    # shellcheck disable=SC2034 # e2e_end stops it
    DROP_TARGET_PID=$!
    # shellcheck disable=SC2034 # for the scripts that drop on it
    DROP_TARGET_WID=$(x_wait_window DropTarget 160x80 20)
}

drop_target_stop() {
    e2e_end DROP_TARGET_PID DROP_TARGET_OUT
}

drop_target_count() {
    grep -c '^drop' "$DROP_TARGET_OUT"
}

drop_target_wait() { # n
    local i
    for i in $(seq 500); do
        if [ "$(drop_target_count)" -ge "$1" ]; then
            grep '^drop' "$DROP_TARGET_OUT" | sed -n "$1{s/^drop *//;p}"
            return 0
        fi
        sleep 0.02
    done
    return 1
}
