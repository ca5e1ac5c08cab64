#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the screenshots that the README and the AppStream metainfo show: the window on a folder of
# a few wave files, one of them opened from the command line, on a virtual X server
#   resources/screenshot-96dpi.png   the default look
#   resources/screenshot-dark.png    a dark colour scheme (qt6ct's "darker" with the Fusion style)
#   resources/screenshot-192dpi.png  a screen of 192 dpi (Xft.dpi, as desktops set it)
#
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default: build in the source tree; configured and
# built as needed)
# Needs what scripts/install-deps.sh installs (Xvfb, xdotool, x11-utils, imagemagick, sox, qt6ct).
set -euo pipefail

build=$(realpath -m "${1:-$(dirname "$0")/../build}")
cd "$(dirname "$0")/.."
source=$PWD
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tonkaro
export TONKARO_BIN=$build/tonkaro

source tests/e2e/lib/e2e.sh
# The folder the pictures show sits at a fixed place, so that its path reads the same on every run.
samples=/tmp/Samples
[ ! -e "$samples" ] || fail "$samples exists; the screenshots show a folder of that name: move it away first"
e2e_setup x import convert sox xprop qt6ct pulse-folder
remove_samples() { rm -rf "$samples"; }
e2e_at_exit remove_samples

mkdir -p "$samples/Loops" "$samples/Vocals"
hz=110
for name in bass-c2 clap hihat-closed hihat-open kick pad-a-minor rimshot snare tom-high tom-low; do
    tone "$samples/$name.wav" "$hz"
    hz=$((hz + 55))
done

# No sound server runs: the opened file is selected but not heard. Only the settings given below
# reach the program.
unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI \
    QT_ENABLE_HIGHDPI_SCALING WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 XDG_CONFIG_HOME=$W/config
tonkaro_dark_scheme "$XDG_CONFIG_HOME" || fail "no qt6ct setting"

shoot() { # file scale [environment...]
    local file=$1 scale=$2 size wid
    shift 2
    size=$((441 * scale))x$((300 * scale))
    env "$@" "$TONKARO_BIN" "$samples/kick.wav" >>"$TONKARO_LOG" 2>&1 &
    # shellcheck disable=SC2034 # the program tonkaro_stop ends
    TONKARO_PID=$!
    wid=$(x_wait_window Tonkaro "$size" 20) || fail "no $size window for $file: $(cat "$TONKARO_LOG")"
    tonkaro_wait_folder "$samples" || fail "the lists did not go to $samples for $file"
    # A click on the opened file, as a user picks it, takes the focus from the path field, whose
    # blinking caret would make every picture a little different; then the pointer leaves.
    x_click "$wid" $((230 * scale)) $((114 * scale))
    xdotool mousemove 1270 790
    sleep 1 # let the lists finish painting
    import -window "$wid" "$W/shot.png" || fail "no screenshot for $file"
    tonkaro_stop
    # Without the time stamps ImageMagick writes, a picture that has not changed keeps its bytes.
    convert "$W/shot.png" -strip "$source/resources/$file"
    echo "resources/$file: $size"
}

shoot screenshot-96dpi.png 1
shoot screenshot-dark.png 1 QT_QPA_PLATFORMTHEME=qt6ct
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	192"
shoot screenshot-192dpi.png 2
