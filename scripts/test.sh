#!/usr/bin/env bash
# Installs what is needed, builds Tonkaro with its tests and runs every test.
# As root, the tests run as an unprivileged user so that "access denied" cases are real.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build

runner=()
if [ "$(id -u)" -eq 0 ]; then
    user=tonkaro-test
    id -u "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
    chown -R "$user" build # ctest and the tests write their logs and scratch files there
    if runuser -u "$user" -- test -r build/CTestTestfile.cmake -a -w build; then
        runner=(runuser -u "$user" --)
    else
        echo "note: $user cannot read the build tree here; running the tests as root" >&2
    fi
fi
"${runner[@]}" ctest --test-dir build --output-on-failure --timeout 600 "$@"
