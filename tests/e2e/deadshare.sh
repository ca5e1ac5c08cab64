#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A network share whose server has stopped answering, mounted while the program starts: a FUSE
# mirror (lib/stallfs.py) under /media, shown by the mount table as a fuse.sshfs share from
# nas:/music, every call on it held. The program starts on a local file elsewhere, alternately
# with and without the share:
#   - every call held 30 s: the window maps within 1.5 times the median start without the share,
#     no call reaches the share, and the window answers a ping;
#   - every call held until the share is unmounted: the same.
# Prints the median times to the main window with and without the share.
#
# /media takes new folders from root only: run as root, or as a user who owns /media/tonkaro-e2e
# (scripts/test.sh makes it for its test user). Exit 77 (skipped) otherwise, or when FUSE cannot
# be used here.
# shellcheck source-path=SCRIPTDIR
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/e2e.sh"

stallshare_usable
e2e_setup x pulse PingWindow
stallshare_media_folder

tone "$W/files/a.wav" 440
tone "$W/local/start.wav" 660
RUNS=5
LIMIT_RATIO=1.5

# Starts the program on the local file; prints the milliseconds to its main window, and checks
# that the window then answers a ping.
start_ms() {
    local start ms wid
    start=$(now_ms)
    tonkaro_start "$W/local/start.wav"
    wid=$(tonkaro_main_window) || {
        tonkaro_stop
        echo none
        return
    }
    ms=$(($(now_ms) - start))
    "$TONKARO_TOOLS/PingWindow" "$wid" "" 1000 >/dev/null 2>&1 || ms="$ms unanswered"
    tonkaro_stop
    echo "$ms"
}

# Every line of the file is a time: no start failed.
only_times() { ! grep -qvx '[0-9]*' "$1"; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One case: RUNS starts without the share and RUNS with it (mounted afresh, every call held for
# SECONDS), alternately.
dead_share_case() { # name seconds
    local name=$1 run with without
    : >"$W/with"
    : >"$W/without"
    touch "$W/hold"
    for ((run = 0; run < RUNS; run++)); do
        start_ms >>"$W/without"
        stallshare_mount "$STALLFS_MEDIA" "$W/files" "$W/hold" "$W/calls" --calls all --match "" \
            --seconds "$2" --fsname nas:/music --subtype sshfs
        start_ms >>"$W/with"
        stallshare_unmount
    done
    check "$name: every start with the share showed a window that answers" only_times "$W/with"
    with=$(median <"$W/with")
    without=$(median <"$W/without")
    echo "--- $name: main window after $with ms with the share, $without ms without (medians of $RUNS;" \
        "with: $(tr '\n' ' ' <"$W/with"), without: $(tr '\n' ' ' <"$W/without"))"
    check "$name: the window maps within ${LIMIT_RATIO}x the start without the share ($with ms against $without ms)" \
        awk -v a="$with" -v b="$without" -v r="$LIMIT_RATIO" 'BEGIN { exit !(a <= r * b) }'
    check "$name: no call reached the share ($(stallshare_held) held)" [ "$(stallshare_held)" = 0 ]
    : >"$W/calls"
}

dead_share_case "every call held 30 s" 30
dead_share_case "every call held until unmounted" inf

no_sanitizer_report() { ! grep -q "Sanitizer" "$TONKARO_LOG"; }
check "the program's output holds no sanitizer report" no_sanitizer_report
checks_done
