#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is needed, builds Tonkaro and runs every test, in five configurations:
#   style   every C++ file as clang-format (.clang-format) writes it, every shell script clean
#           under shellcheck (warnings and errors);
#   plain   the release build (build/) with warnings as errors; scripts/run.sh with no display
#           (it must save a screenshot); every CTest test;
#   make    a plain configure with CMake's default generator (Unix Makefiles, as debhelper and
#           most users build) in build-make/, and a build of the program (target tonkaro), which
#           holds every generated file; no tests run there, so it costs one build of the program;
#   asan    the same tests on a build with AddressSanitizer, LeakSanitizer and
#           UndefinedBehaviorSanitizer (build-asan/, warnings as errors too), the program of the
#           end-to-end scripts included;
#   fuzz    a one-minute run of the play-path fuzzer (build-fuzz/, clang).
# As root, the tests run as an unprivileged user so that "access denied" cases are real.
#
# Usage: scripts/test.sh [ctest options...]
#   TONKARO_CONFIGS="style plain make asan fuzz"   the configurations to run (default: all five)
#   TONKARO_FUZZ_SECONDS=60             how long the fuzzer runs
set -euo pipefail
cd "$(dirname "$0")/.."
configs=${TONKARO_CONFIGS:-style plain make asan fuzz}

scripts/install-deps.sh test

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
    # It mounts a network share where a desktop does (tests/e2e/deadshare.sh), in a folder of its
    # own under /media, which only root can make.
    mkdir -p /media/tonkaro-e2e
    chown "$test_user" /media/tonkaro-e2e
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

# The files of the tree (tracked, or new and not ignored).
tree_files() {
    git ls-files --cached --others --exclude-standard
}

# Shell scripts: *.sh, and files without an ending whose first line names bash or sh.
shell_scripts() {
    local file
    tree_files | while read -r file; do
        case ${file##*/} in
        *.sh) echo "$file" ;;
        *.*) ;;
        *) head -n 1 "$file" 2>/dev/null | grep -qE '^#!.*[/ ](ba)?sh$' && echo "$file" ;;
        esac
    done
}

# With no display, scripts/run.sh runs the program on a virtual X server and saves a screenshot.
check_run_script() {
    rm -f build/screenshot.png
    env -u DISPLAY -u WAYLAND_DISPLAY scripts/run.sh
    [ -s build/screenshot.png ] || {
        echo "scripts/run.sh saved no screenshot" >&2
        exit 1
    }
}

for config in $configs; do
    case $config in
    style)
        echo "=== clang-format and shellcheck"
        tree_files | grep -E '\.(cpp|h)$' | xargs clang-format --dry-run --Werror
        shell_scripts | xargs shellcheck --severity=warning
        ;;
    plain)
        # Tests and benchmarks on, also where scripts/run.sh configured build/ without them.
        scripts/build.sh build -DTONKARO_WERROR=ON -DTONKARO_TESTS=ON -DTONKARO_BENCHMARKS=ON
        check_run_script
        run_suite build "$@"
        ;;
    make)
        echo "=== the program, built with CMake's default generator"
        env -u CMAKE_GENERATOR cmake -S . -B build-make >/dev/null
        cmake --build build-make --target tonkaro --parallel "$(nproc)"
        ;;
    asan)
        scripts/build.sh build-asan -DTONKARO_SANITIZE=ON -DTONKARO_BENCHMARKS=OFF -DTONKARO_WERROR=ON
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
