#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up benchmark: time from launch until the X server maps the window, and peak resident
# memory once it is up and painted, for the program and for a minimal Qt Widgets window built in
# the same tree (bench/programs/MinimalWindow). Both run in the same session, alternately, on a
# private Xvfb with no window manager; medians and ratios are printed.
#
# Usage: bench/startup.sh [BUILD_DIR] [RUNS] [EARLIER_TONKARO]   (defaults: build, 15, none)
# An earlier build of the program, when given, runs in the same rotation, for before/after figures.
# Targets: at most 1.3x the minimal window's time and 1.4x its peak RSS.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=${1:-$HERE/../build}
RUNS=${2:-15}
EARLIER=${3:-}
PROGRAM=$BUILD/tonkaro
MINIMAL=$BUILD/bench/MinimalWindow
MAP_TIME=$BUILD/bench/MapTime
TONKARO_TOOLS=$BUILD/tests
for binary in "$PROGRAM" "$MINIMAL" "$MAP_TIME" "$TONKARO_TOOLS/SendDeleteWindow" ${EARLIER:+"$EARLIER"}; do
    [[ -x $binary ]] || {
        echo "missing $binary (build the targets tonkaro MinimalWindow MapTime SendDeleteWindow)"
        exit 1
    }
done
export TONKARO_TOOLS
source "$HERE/../tests/e2e/lib/x11.sh"
x11_start || exit 1
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$X11_TMP

# One launch: prints "<milliseconds to the map event> <peak RSS in KiB>". A launch that could not
# connect to the X server (which happens now and then on a busy machine) is tried again.
measure() {
    local attempt
    for ((attempt = 0; attempt < 3; attempt++)); do
        launch "$1" && return 0
        grep -q "could not connect to display" "$X11_TMP/stderr" || break
    done
    echo "$1 did not show its window:" >&2
    cat "$X11_TMP/stderr" >&2
    exit 1
}

launch() {
    local binary=$1 watcher ms wid pid peak i
    : >"$X11_TMP/map"
    "$MAP_TIME" "$binary" >"$X11_TMP/map" 2>"$X11_TMP/stderr" &
    watcher=$!
    for ((i = 0; i < 2000; i++)); do
        read -r ms wid pid <"$X11_TMP/map" && break
        kill -0 "$watcher" 2>/dev/null || break
        sleep 0.01
    done
    if [[ -z ${pid:-} ]]; then
        kill "$watcher" 2>/dev/null
        wait "$watcher" 2>/dev/null
        return 1
    fi
    sleep 0.3 # let the first paint settle before reading the peak
    peak=$(awk '/^VmHWM:/{print $2}' "/proc/$pid/status")
    "$TONKARO_TOOLS/SendDeleteWindow" "$wid" || kill "$pid"
    wait "$watcher"
    echo "$ms $peak"
}

median() { sort -n | awk '{v[NR]=$1} END{print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

NAMES=(minimal program)
BINARIES=("$MINIMAL" "$PROGRAM")
[[ -n $EARLIER ]] && NAMES+=(earlier) && BINARIES+=("$EARLIER")
for ((i = 0; i < ${#NAMES[@]}; i++)); do
    : >"$X11_TMP/${NAMES[i]}"
    measure "${BINARIES[i]}" >/dev/null # warm the file cache
done
for ((run = 0; run < RUNS; run++)); do
    for ((i = 0; i < ${#NAMES[@]}; i++)); do
        measure "${BINARIES[i]}" >>"$X11_TMP/${NAMES[i]}"
    done
done

# "<median time> <median peak RSS>" of one program's runs
medians() { echo "$(cut -d' ' -f1 "$X11_TMP/$1" | median) $(cut -d' ' -f2 "$X11_TMP/$1" | median)"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a/b}'; }

read -r M_TIME M_RSS < <(medians minimal)
printf 'runs: %d each, alternating; load average %s\n' "$RUNS" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-16s %14s %8s %15s %8s\n' "" "map event (ms)" "ratio" "peak RSS (KiB)" "ratio"
printf '%-16s %14s %8s %15s %8s\n' "minimal window" "$M_TIME" "1.00" "$M_RSS" "1.00"
for name in "${NAMES[@]:1}"; do
    read -r TIME RSS < <(medians "$name")
    label=Tonkaro
    [[ $name == earlier ]] && label="Tonkaro earlier"
    printf '%-16s %14s %8s %15s %8s\n' "$label" "$TIME" "$(ratio "$TIME" "$M_TIME")" "$RSS" "$(ratio "$RSS" "$M_RSS")"
done
echo "targets: at most 1.30 on time, 1.40 on peak RSS (medians)"
