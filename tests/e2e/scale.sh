#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The window at fractional scales (QT_SCALE_FACTOR 1.25 and 1.5) and at normal scale: the folder
# list and the file list each show the bottom line of their frame, a row unlike both the list's
# inside and the window around it, at the bottom of the list's place on the screen.
set -u
source "$(dirname "$0")/lib/e2e.sh"
e2e_setup x convert
cd "$W" || exit 1
export XDG_RUNTIME_DIR=$W

pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

# Whether one of the last three device rows of a list (left, top, width, height in the window's
# logical pixels) at column `across` of its width is a frame row: neither the colour inside the
# list a few rows up nor the window's colour just below the list.
has_bottom_edge() {
    local shot=$1 scale=$2 left=$3 top=$4 width=$5 height=$6
    local x bottom inside outside y
    x=$(awk -v l="$left" -v w="$width" -v s="$scale" 'BEGIN{printf "%d", (l + w / 3) * s}')
    bottom=$(awk -v t="$top" -v h="$height" -v s="$scale" 'BEGIN{printf "%d", (t + h) * s}')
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

for scale in 1 1.25 1.5; do
    export QT_SCALE_FACTOR=$scale
    tonkaro_start
    WID=$(x_find_window Tonkaro 20) || fail "no window at scale $scale"
    sleep 0.5 # the first paint
    x_screenshot "$WID" "$W/window.png" || fail "no screenshot at scale $scale"
    has_bottom_edge "$W/window.png" "$scale" 8 64 177 228 || fail "the folder list has no bottom line at scale $scale"
    has_bottom_edge "$W/window.png" "$scale" 192 40 241 252 || fail "the file list has no bottom line at scale $scale"
    tonkaro_stop
done
echo "PASS"
