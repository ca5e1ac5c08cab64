#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up benchmark: time from launch until the X server maps the window, and peak resident
# memory once it is up and painted, for the program and for two plain Qt Widgets windows built in
# the same tree: a minimal one (bench/programs/MinimalWindow), and one with the main window's
# widgets and the content they show, sorted alike (bench/programs/SameWidgetsWindow), which is
# what Qt alone costs for this window. All run in the same session, alternately, on a private Xvfb
# with no window manager; medians and ratios to the minimal window are printed. The CPU time the
# programs used up to the map event is printed too: on a shared machine it is steadier than the
# wall clock.
#
# Usage: bench/startup.sh [BUILD_DIR] [RUNS] [EARLIER_TONKARO]   (defaults: build, 15, none)
# An earlier build of the program, when given, runs in the same rotation, for before/after figures.
# DEAD_SHARE=SECONDS: every run is made with a network share mounted under /media whose every call
# is held SECONDS, as when its server has stopped answering (tests/e2e/lib/stallshare.sh; needs
# FUSE and root, or the folder scripts/test.sh makes).
# Targets: at most 1.3x the minimal window's time and 1.4x its peak RSS.
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../tests/e2e/lib/e2e.sh"
e2e_build_tree "${1:-$HERE/../build}"
RUNS=${2:-15}
EARLIER=${3:-}
MINIMAL=$E2E_BUILD/bench/MinimalWindow
SAME_WIDGETS=$E2E_BUILD/bench/SameWidgetsWindow
MAP_TIME=$E2E_BUILD/bench/MapTime
for binary in "$MINIMAL" "$SAME_WIDGETS" "$MAP_TIME" ${EARLIER:+"$EARLIER"}; do
    [[ -x $binary ]] || fail "missing $binary (build the targets tonkaro MinimalWindow SameWidgetsWindow MapTime SendDeleteWindow)"
done
DEAD_SHARE=${DEAD_SHARE:-}
[[ -n $DEAD_SHARE ]] && stallshare_usable
e2e_setup x SendDeleteWindow
# The longest wait for a window, in steps of 10 ms: 20 s, and with a dead share, what every call
# on it being held in turn may cost.
MAP_STEPS=2000
if [[ -n $DEAD_SHARE ]]; then
    stallshare_media_folder
    touch "$W/hold"
    stallshare_mount "$STALLFS_MEDIA" "$W" "$W/hold" "$W/share-calls" --calls all --match "" \
        --seconds "$DEAD_SHARE" --fsname nas:/music --subtype sshfs
    MAP_STEPS=$((MAP_STEPS + DEAD_SHARE * 800))
fi
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$W

# One launch: prints "<milliseconds to the map event> <peak RSS in KiB> <CPU milliseconds to the map
# event, all threads>". A launch that could not connect to the X server (which happens now and then
# on a busy machine) is tried again.
measure() {
    local attempt
    for ((attempt = 0; attempt < 3; attempt++)); do
        launch "$1" && return 0
        grep -q "could not connect to display" "$W/stderr" || break
    done
    echo "$1 did not show its window:" >&2
    cat "$W/stderr" >&2
    exit 1
}

launch() {
    local binary=$1 watcher ms wid pid cpu peak i
    : >"$W/map"
    "$MAP_TIME" "$binary" >"$W/map" 2>"$W/stderr" &
    watcher=$!
    for ((i = 0; i < MAP_STEPS; i++)); do
        read -r ms wid pid cpu <"$W/map" && break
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
    echo "$ms $peak $cpu"
}

median() { sort -n | awk '{v[NR]=$1} END{print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

NAMES=(minimal same program)
BINARIES=("$MINIMAL" "$SAME_WIDGETS" "$TONKARO_BIN")
[[ -n $EARLIER ]] && NAMES+=(earlier) && BINARIES+=("$EARLIER")
for ((i = 0; i < ${#NAMES[@]}; i++)); do
    : >"$W/${NAMES[i]}"
    measure "${BINARIES[i]}" >/dev/null # warm the file cache
done
for ((run = 0; run < RUNS; run++)); do
    for ((i = 0; i < ${#NAMES[@]}; i++)); do
        measure "${BINARIES[i]}" >>"$W/${NAMES[i]}"
    done
done

# "<median time> <median peak RSS> <median CPU time>" of one program's runs
medians() { echo "$(cut -d' ' -f1 "$W/$1" | median) $(cut -d' ' -f2 "$W/$1" | median) $(cut -d' ' -f3 "$W/$1" | median)"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a/b}'; }

FORMAT='%-16s %14s %8s %15s %8s %18s %8s\n'
read -r M_TIME M_RSS M_CPU < <(medians minimal)
printf 'runs: %d each, alternating; load average %s\n' "$RUNS" "$(cut -d' ' -f1-3 /proc/loadavg)"
[[ -n $DEAD_SHARE ]] && printf 'a dead share mounted: every call held %s s\n' "$DEAD_SHARE"
printf "$FORMAT" "" "map event (ms)" "ratio" "peak RSS (KiB)" "ratio" "CPU to map (ms)" "ratio"
printf "$FORMAT" "minimal window" "$M_TIME" "1.00" "$M_RSS" "1.00" "$M_CPU" "1.00"
for name in "${NAMES[@]:1}"; do
    read -r TIME RSS CPU < <(medians "$name")
    case $name in
    same) label="same widgets" ;;
    earlier) label="Tonkaro earlier" ;;
    *) label=Tonkaro ;;
    esac
    printf "$FORMAT" "$label" "$TIME" "$(ratio "$TIME" "$M_TIME")" "$RSS" "$(ratio "$RSS" "$M_RSS")" \
        "$CPU" "$(ratio "$CPU" "$M_CPU")"
done
echo "targets: at most 1.30 on time, 1.40 on peak RSS (medians)"
