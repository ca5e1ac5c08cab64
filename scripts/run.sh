#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is needed, builds Tonkaro and runs it: scripts/run.sh [FILE]
# With no display it starts a virtual X server, lets the window come up, saves a screenshot and
# says where.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
# A first configure leaves out the tests and benchmarks, whose libraries only the test group
# installs; a build folder configured before (by scripts/test.sh, say) keeps its settings.
options=()
[ -f build/CMakeCache.txt ] || options=(-DTONKARO_TESTS=OFF -DTONKARO_BENCHMARKS=OFF)
TONKARO_TARGETS=tonkaro scripts/build.sh build "${options[@]}"
export TONKARO_BIN=$PWD/build/tonkaro

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$TONKARO_BIN" "$@"
fi

source tests/e2e/lib/e2e.sh
e2e_setup x import
tonkaro_start "$@"
# The first window titled Tonkaro: the main window, or the error box that comes before it.
wid=$(x_find_window Tonkaro 10) || true
shot=$PWD/build/screenshot.png
if [ -n "$wid" ]; then
    sleep 0.5 # let the lists fill and paint
    x_screenshot "$wid" "$shot"
    echo "No display: ran Tonkaro on a virtual X server; screenshot saved to $shot"
fi
tonkaro_stop # the program closes its window and ends on SIGTERM
[ -n "$wid" ] || {
    cat "$TONKARO_LOG" >&2
    echo "Tonkaro did not show its window" >&2
    exit 1
}
