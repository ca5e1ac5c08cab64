#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up benchmark: time from launch until the window is mapped (visible), and peak resident
# memory once it is up, for the program and for a minimal Qt Widgets window built in the same
# tree. Both are measured in the same run, alternately, on a private Xvfb; medians and ratios are
# printed.
#
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]   (defaults: build, 15)
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=${1:-$HERE/../build}
RUNS=${2:-15}
PROGRAM=$BUILD/tonkaro
MINIMAL=$BUILD/bench/MinimalWindow
TONKARO_TOOLS=$BUILD/tests
for binary in "$PROGRAM" "$MINIMAL" "$TONKARO_TOOLS/SendDeleteWindow"; do
    [[ -x $binary ]] || { echo "missing $binary (build the targets tonkaro MinimalWindow SendDeleteWindow)"; exit 1; }
done
export TONKARO_TOOLS
source "$HERE/../tests/e2e/lib/x11.sh"
x11_start || exit 1
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$X11_TMP

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# One launch: prints "<milliseconds to visible> <peak RSS in KiB>". A launch that could not
# connect to the X server (which happens now and then on a busy machine) is tried again.
measure() {
    local attempt
    for ((attempt = 0; attempt < 3; attempt++)); do
        launch "$@" && return 0
        grep -q "could not connect to display" "$X11_TMP/stderr" || break
    done
    echo "$2 did not show its window:" >&2
    cat "$X11_TMP/stderr" >&2
    exit 1
}

launch() {
    local binary=$1 title=$2 start shown pid wid peak deadline
    start=$(now_ms)
    "$binary" >/dev/null 2>"$X11_TMP/stderr" &
    pid=$!
    deadline=$((start + 20000))
    until wid=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n1) && [[ -n $wid ]]; do
        if (($(now_ms) > deadline)) || ! kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null
            wait "$pid" 2>/dev/null
            return 1
        fi
        sleep 0.01
    done
    shown=$(now_ms)
    sleep 0.3 # let the first paint settle before reading the peak
    peak=$(awk '/^VmHWM:/{print $2}' "/proc/$pid/status")
    "$TONKARO_TOOLS/SendDeleteWindow" "$wid" || kill "$pid"
    wait "$pid"
    echo "$((shown - start)) $peak"
}

median() { sort -n | awk '{v[NR]=$1} END{print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

: >"$X11_TMP/program" >"$X11_TMP/minimal"
measure "$MINIMAL" MinimalWindow >/dev/null # warm the file cache for both
measure "$PROGRAM" Tonkaro >/dev/null
for ((run = 0; run < RUNS; run++)); do
    measure "$MINIMAL" MinimalWindow >>"$X11_TMP/minimal"
    measure "$PROGRAM" Tonkaro >>"$X11_TMP/program"
done

P_TIME=$(cut -d' ' -f1 "$X11_TMP/program" | median)
M_TIME=$(cut -d' ' -f1 "$X11_TMP/minimal" | median)
P_RSS=$(cut -d' ' -f2 "$X11_TMP/program" | median)
M_RSS=$(cut -d' ' -f2 "$X11_TMP/minimal" | median)
printf 'runs: %d each, alternating\n' "$RUNS"
printf 'start to window shown (ms, median): Tonkaro %s, minimal window %s, ratio %.2f\n' \
    "$P_TIME" "$M_TIME" "$(awk -v a="$P_TIME" -v b="$M_TIME" 'BEGIN{print a/b}')"
printf 'peak RSS (KiB, median):             Tonkaro %s, minimal window %s, ratio %.2f\n' \
    "$P_RSS" "$M_RSS" "$(awk -v a="$P_RSS" -v b="$M_RSS" 'BEGIN{print a/b}')"
