#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The program before its window: asked for its usage or its version (--help, -h, --version, -v),
# it prints it on standard output and ends with exit code 0, mapping no window on a real X server
# and needing no display at all; and a request to end the session (SIGTERM, SIGHUP) that comes
# while the error box of a missing file on the command line is up, before the main window, ends it
# with exit code 0 and no window more.
#
# Needs TONKARO_BIN and TONKARO_VERSION. Exit 77 (skipped) when a tool is missing.
set -uo pipefail

source "$(dirname "$0")/lib/e2e.sh"
[ -n "${TONKARO_VERSION:-}" ] || fail "TONKARO_VERSION is not set"
# No sound server runs: nothing is heard here.
e2e_setup x pulse-folder xev stdbuf
x_maps_watch || fail "xev does not watch the screen"

prints_usage() { # file
    [ "$(head -n1 "$1")" = "Usage: tonkaro [FILE]" ] && grep -q "arrow keys" "$1" &&
        grep -q "Enter or Space" "$1" && grep -q "Escape" "$1"
}

prints_version() { # file
    [ "$(cat "$1")" = "tonkaro $TONKARO_VERSION" ]
}

# Runs the program with ARGS on the X server and then with no display, and checks that each time
# it ends with exit code 0, printing WHAT (usage or version) and nothing on standard error, and
# that no window was mapped.
print_case() { # what args...
    local what=$1 name="tonkaro ${*:2}" maps status
    shift
    echo "--- $name"
    maps=$(x_maps_seen)
    timeout 20 "$TONKARO_BIN" "$@" >"$W/out" 2>"$W/err"
    status=$?
    check "$name: exit code 0 (got $status)" [ "$status" = 0 ]
    check "$name: prints the $what" "prints_$what" "$W/out"
    check "$name: nothing on standard error" [ ! -s "$W/err" ]
    check "$name: no window mapped" [ "$(x_maps_seen)" = "$maps" ]
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$TONKARO_BIN" "$@" >"$W/out" 2>"$W/err"
    status=$?
    check "$name, no display: exit code 0 (got $status)" [ "$status" = 0 ]
    check "$name, no display: prints the $what" "prints_$what" "$W/out"
}

print_case usage --help
print_case usage -h
print_case usage "$W/missing.wav" --help
print_case usage -style fusion --help
print_case version --version
print_case version -v
print_case version --version --help

# Starts the program on a missing file, sends SIGNAL while the error box is up and checks that the
# program ends at once with exit code 0, mapping no window after the signal.
signal_case() { # signal
    local name="SIG$1 while the start-up error box is up" maps
    echo "--- $name"
    tonkaro_start "$W/missing.wav"
    if ! tonkaro_error_box >/dev/null; then
        check "$name: an error box shows" false
        tonkaro_stop
        return
    fi
    check "$name: the main window is not up yet" [ "$(x_windows_named Tonkaro | wc -l)" = 1 ]
    maps=$(x_maps_seen)
    kill -"$1" "$TONKARO_PID"
    if tonkaro_wait_exit 10000; then
        check "$name: exit code 0 (got $TONKARO_STATUS)" [ "$TONKARO_STATUS" = 0 ]
    else
        check "$name: the program ends" false
        tonkaro_stop
    fi
    check "$name: no window mapped after the signal" [ "$(x_maps_seen)" = "$maps" ]
}

signal_case TERM
signal_case HUP

checks_done
