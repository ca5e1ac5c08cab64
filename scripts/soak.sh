#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Soak run: CHANGES selection changes (default 10000) in the file list at key-repeat speed, about 30
# a second (Down, Up, PageDown, PageUp, Home, End held as a user holds a key, and clicks), across a
# folder of 40 short and long tones in five formats, on the real program under a private Xvfb and a
# private PulseAudio null sink. Once a second it samples the program's RSS, open descriptors,
# threads and streams on the server; at the end it checks that the program still answers (the last
# change is heard), closes with exit code 0, and prints the figures and the checks.
#
# Usage: scripts/soak.sh [CHANGES] [--valgrind] [--bin PROGRAM]
#   default         the AddressSanitizer/UBSan build in build-asan/ (configured and built if needed);
#                   LeakSanitizer checks for leaks at exit
#   --valgrind      the RelWithDebInfo build in build/ under valgrind --leak-check=full; the program
#                   is slower there, so the keys wait for it whenever it cannot keep up
#   --bin PROGRAM   that program instead (its test tools must be in the build's tests/ folder)
# The run's folder (samples, the program's output, the last recording) is kept and named at the end.
set -uo pipefail
caller=$PWD
cd "$(dirname "$0")/.." || exit 1
source=$PWD

changes=10000 valgrind='' bin=''
while [ $# -gt 0 ]; do
    case $1 in
    --valgrind) valgrind=1 ;;
    --bin) bin=$(cd "$caller" && realpath -- "$2") && shift ;;
    [0-9]*) changes=$1 ;;
    *) echo "usage: $0 [CHANGES] [--valgrind] [--bin PROGRAM]" >&2 && exit 2 ;;
    esac
    shift
done

build() { # dir cmake-args...
    TONKARO_TARGETS="tonkaro InputPlayer SendDeleteWindow" scripts/build.sh "$@" >/dev/null || exit 1
}

launcher=()
if [ -n "$bin" ]; then
    TONKARO_TOOLS=$(dirname "$bin")/tests
    export TONKARO_BIN=$bin TONKARO_TOOLS
elif [ -n "$valgrind" ]; then
    build build
    export TONKARO_BIN=$source/build/tonkaro TONKARO_TOOLS=$source/build/tests
else
    build build-asan -DTONKARO_SANITIZE=ON
    export TONKARO_BIN=$source/build-asan/tonkaro TONKARO_TOOLS=$source/build-asan/tests
fi
if [ -n "$valgrind" ]; then
    command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2 && exit 1; }
    launcher=(valgrind --leak-check=full --num-callers=30 --error-limit=no)
    # Starting and closing take a while under valgrind.
    export SOAK_EXIT_SECONDS=${SOAK_EXIT_SECONDS:-300}
fi

source tests/e2e/lib/e2e.sh
source tests/e2e/lib/soak.sh

E2E_KEEP=1
e2e_setup x pulse InputPlayer SendDeleteWindow
SOAK_DIR=$W
e2e_at_exit soak_watch_stop
echo "program: ${launcher[*]} $TONKARO_BIN; $changes changes at $SOAK_RATE a second"
soak_run "$changes" "${launcher[@]}"
soak_checks_done
