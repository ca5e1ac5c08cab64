#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is needed, builds Tonkaro and runs it: scripts/run.sh [FILE]
# With no display it starts a virtual X server, lets the window come up, saves a screenshot and
# says where.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tonkaro
bin=$PWD/build/tonkaro

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$bin" "$@"
fi

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 250); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.02; done

"$bin" "$@" &
app=$!
wid=""
for _ in $(seq 500); do
    wid=$(xdotool search --onlyvisible --name '^Tonkaro$' 2>/dev/null | head -n1) && [ -n "$wid" ] && break
    kill -0 $app 2>/dev/null || break
    sleep 0.02
done
shot=$PWD/build/screenshot.png
if [ -n "$wid" ]; then
    sleep 0.5 # let the lists fill and paint
    import -window root -crop "$(xwininfo -id "$wid" | awk '/Width:/{w=$2}/Height:/{h=$2}/Absolute upper-left X:/{x=$4}/Absolute upper-left Y:/{y=$4}END{print w"x"h"+"x"+"y}')" "$shot"
    echo "No display: ran Tonkaro on a virtual X server; screenshot saved to $shot"
fi
kill -TERM $app 2>/dev/null || true # the program closes its window and ends on SIGTERM
wait $app 2>/dev/null || true
[ -n "$wid" ] || { echo "Tonkaro did not show its window" >&2; exit 1; }
