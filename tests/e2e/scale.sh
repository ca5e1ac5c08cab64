#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The window at fractional scales (QT_SCALE_FACTOR 1.25 and 1.5) and at normal scale: the folder
# list and the file list each show the bottom line of their frame, a row unlike both the list's
# inside and the window around it, at the bottom of the list's place on the screen. When the start
# folder has more subfolders than the folder list has rows, the folder list's line runs on under
# its vertical scroll bar, in the same row and colour.
set -u
source "$(dirname "$0")/lib/e2e.sh"
e2e_setup x convert
cd "$W" || exit 1
export XDG_RUNTIME_DIR=$W

# A start folder with more subfolders than the folder list shows at once, and a file to open in it.
for ((i = 1; i <= 20; i++)); do
    mkdir -p "$W/start/folder$i" || fail "no start folder"
done
: >"$W/start/start.wav"

pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

# A position in the window's logical pixels as a device pixel at a scale.
device() { awk -v s="$1" -v v="$2" 'BEGIN{printf "%d", v * s}'; }

# Starts the program with ARGs at the current scale and takes a screenshot of its window.
screenshot() { # file [arg...]
    local file=$1 wid
    shift
    tonkaro_start "$@"
    wid=$(x_find_window Tonkaro 20) || fail "no window at scale $QT_SCALE_FACTOR"
    sleep 0.5 # the first paint
    x_screenshot "$wid" "$file" || fail "no screenshot at scale $QT_SCALE_FACTOR"
    tonkaro_stop
}

# The device column a third of the way across a list (left, width in the window's logical pixels),
# and the one three device pixels in from its right edge, where a vertical scroll bar is.
third_column() { awk -v s="$1" -v l="$2" -v w="$3" 'BEGIN{printf "%d", (l + w / 3) * s}'; }
right_column() { awk -v s="$1" -v l="$2" -v w="$3" 'BEGIN{printf "%d", (l + w) * s - 3}'; }

# Whether one of the last three device rows of a list (left, top, width, height in the window's
# logical pixels) a third of the way across is a frame row: neither the colour inside the list a
# few rows up nor the window's colour just below the list.
has_bottom_edge() {
    local shot=$1 scale=$2 left=$3 top=$4 width=$5 height=$6
    local x bottom inside outside y
    x=$(third_column "$scale" "$left" "$width")
    bottom=$(device "$scale" $((top + height)))
    inside=$(pixel "$shot" "$x" $((bottom - 8)))
    outside=$(pixel "$shot" "$x" $((bottom + 2)))
    for ((y = bottom - 3; y < bottom; y++)); do
        case $(pixel "$shot" "$x" "$y") in
        "$inside" | "$outside") ;;
        *) return 0 ;;
        esac
    done
    return 1
}

# Whether the bottom line of a list runs on under its vertical scroll bar: the lowest of the last
# three device rows a third of the way across that is not the window's colour just below the list
# has the same colour, in the same row, three device pixels in from the list's right edge.
edge_under_scroll_bar() { # shot scale left top width height
    local shot=$1 scale=$2 left=$3 top=$4 width=$5 height=$6
    local x bottom outside y colour
    x=$(third_column "$scale" "$left" "$width")
    bottom=$(device "$scale" $((top + height)))
    outside=$(pixel "$shot" "$x" $((bottom + 2)))
    for ((y = bottom - 1; y >= bottom - 3; y--)); do
        colour=$(pixel "$shot" "$x" "$y")
        if [ "$colour" != "$outside" ]; then
            [ "$(pixel "$shot" "$(right_column "$scale" "$left" "$width")" "$y")" = "$colour" ]
            return
        fi
    done
    return 1
}

FOLDERS=(8 64 177 228)
FILES=(192 40 241 252)
for scale in 1 1.25 1.5; do
    export QT_SCALE_FACTOR=$scale
    screenshot "$W/window.png"
    has_bottom_edge "$W/window.png" "$scale" "${FOLDERS[@]}" || fail "the folder list has no bottom line at scale $scale"
    has_bottom_edge "$W/window.png" "$scale" "${FILES[@]}" || fail "the file list has no bottom line at scale $scale"

    screenshot "$W/start.png" "$W/start/start.wav"
    # Near the folder list's bottom right is a scroll bar, not the list's inside, which the file
    # list (one file, at its top) shows at the same height.
    y=$(device "$scale" 284)
    [ "$(pixel "$W/start.png" "$(right_column "$scale" 8 177)" "$y")" != \
        "$(pixel "$W/start.png" "$(device "$scale" 272)" "$y")" ] ||
        fail "the folder list shows no vertical scroll bar at scale $scale"
    edge_under_scroll_bar "$W/start.png" "$scale" "${FOLDERS[@]}" ||
        fail "the folder list's bottom line does not run under its scroll bar at scale $scale"
done
echo "PASS"
