#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is needed, builds Tonkaro and runs every test, in three configurations:
#   plain   the release build (build/), every CTest test;
#   asan    the same tests on a build with AddressSanitizer, LeakSanitizer and
#           UndefinedBehaviorSanitizer (build-asan/), the program of the end-to-end scripts included;
#   fuzz    a one-minute run of the play-path fuzzer (build-fuzz/, clang).
# As root, the tests run as an unprivileged user so that "access denied" cases are real.
#
# Usage: scripts/test.sh [ctest options...]
#   TONKARO_CONFIGS="plain asan fuzz"   the configurations to run (default: all three)
#   TONKARO_FUZZ_SECONDS=60             how long the fuzzer runs
set -euo pipefail
cd "$(dirname "$0")/.."
configs=${TONKARO_CONFIGS:-plain asan fuzz}

scripts/install-deps.sh

runner=()
test_user=
if [ "$(id -u)" -eq 0 ]; then
    test_user=tonkaro-test
    id -u "$test_user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$test_user"
    # The user mounts FUSE file systems (tests/e2e/stall.sh), which needs /dev/fuse open to all, as
    # udev leaves it on a stock system; some containers keep it to root.
    if [ -c /dev/fuse ] && ! runuser -u "$test_user" -- test -r /dev/fuse -a -w /dev/fuse; then
        chmod 0666 /dev/fuse
    fi
fi

# Gives the build tree to the test user, who then runs the commands after it.
as_test_user() { # build-dir command...
    local dir=$1
    shift
    runner=()
    if [ -n "$test_user" ]; then
        chown -R "$test_user" "$dir" # ctest and the tests write their logs and scratch files there
        if runuser -u "$test_user" -- test -r "$dir/CTestTestfile.cmake" -a -w "$dir"; then
            runner=(runuser -u "$test_user" --)
        else
            echo "note: $test_user cannot read $dir here; running as root" >&2
        fi
    fi
    "${runner[@]}" "$@"
}

run_suite() { # build-dir [ctest options...]
    local dir=$1
    shift
    echo "=== tests in $dir"
    as_test_user "$dir" ctest --test-dir "$dir" --output-on-failure --timeout 600 "$@"
}

for config in $configs; do
    case $config in
    plain)
        scripts/build.sh build
        run_suite build "$@"
        ;;
    asan)
        scripts/build.sh build-asan -DTONKARO_SANITIZE=ON -DTONKARO_BENCHMARKS=OFF
        # Leaks inside system libraries loaded through Qt are not ours; everything else fails.
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
            LSAN_OPTIONS=suppressions=$PWD/tests/e2e/lib/lsan.supp:print_suppressions=0 \
            UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
            run_suite build-asan "$@"
        ;;
    fuzz)
        scripts/fuzz.sh "${TONKARO_FUZZ_SECONDS:-60}"
        ;;
    *)
        echo "unknown configuration: $config" >&2
        exit 2
        ;;
    esac
done
