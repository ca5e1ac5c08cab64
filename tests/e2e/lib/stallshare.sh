# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The stalling FUSE mirror (stallfs.py) for end-to-end scripts; source it after lib/e2e.sh.
#   stallshare_usable           skip (exit 77) unless fusermount3, a python3 with fusepy and a
#                               /dev/fuse open to this user are there; sets STALLFS_PYTHON
#   stallshare_mount DIR SOURCE HOLD LOG [STALLFS OPTION...]
#                               mirror SOURCE on DIR (stallfs.py, see there), its calls held while
#                               the file HOLD exists and logged to LOG; waits until it is mounted
#                               (skips when FUSE cannot be used here); unmounted at exit
#   stallshare_unmount          let every held call go, and unmount
#   stallshare_held             how many calls the mirror has held so far
#   stallshare_wait_held COUNT  wait (up to 5 s) until it has held more than COUNT

STALLFS_SCRIPT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/stallfs.py
STALLFS_PID=
STALLFS_DIR=
STALLFS_HOLD=
STALLFS_LOG=
STALLFS_AT_EXIT=

stallshare_usable() {
    command -v fusermount3 >/dev/null || skip "fusermount3 not found (Debian package fuse3)"
    local candidate
    STALLFS_PYTHON=
    # Debian installs the module as fusepy, pip as fuse.
    for candidate in python3 /usr/bin/python3; do
        if "$candidate" -c 'import fusepy' 2>/dev/null ||
            "$candidate" -c 'from fuse import FUSE, FuseOSError, Operations' 2>/dev/null; then
            STALLFS_PYTHON=$candidate
            break
        fi
    done
    [ -n "$STALLFS_PYTHON" ] || skip "no python3 with fusepy (Debian package python3-fusepy)"
    [ -c /dev/fuse ] || skip "no /dev/fuse: no FUSE in this kernel or container"
    if ! [ -r /dev/fuse ] || ! [ -w /dev/fuse ]; then
        skip "/dev/fuse ($(stat -c %A /dev/fuse)) is not open to $(id -un); a stock system makes it crw-rw-rw-"
    fi
}

_stallshare_mounted() {
    awk -v dir="$STALLFS_DIR" '$5 == dir { found = 1 } END { exit !found }' /proc/self/mountinfo
}

stallshare_mount() { # dir source hold log [option...]
    STALLFS_DIR=$1 STALLFS_HOLD=$3 STALLFS_LOG=$4
    local source=$2 end status
    shift 4
    if [ -z "$STALLFS_AT_EXIT" ]; then
        e2e_at_exit stallshare_unmount
        STALLFS_AT_EXIT=1
    fi
    "$STALLFS_PYTHON" "$STALLFS_SCRIPT" "$source" "$STALLFS_DIR" --hold "$STALLFS_HOLD" \
        --log "$STALLFS_LOG" "$@" >"$STALLFS_LOG.out" 2>&1 &
    STALLFS_PID=$!
    end=$(($(now_ms) + 10000))
    until _stallshare_mounted; do
        if ! kill -0 "$STALLFS_PID" 2>/dev/null; then
            wait "$STALLFS_PID"
            status=$?
            STALLFS_PID=
            [ "$status" = 3 ] && skip "FUSE cannot be used here: $(cat "$STALLFS_LOG.out")"
            fail "the FUSE mirror ended (exit code $status): $(cat "$STALLFS_LOG.out")"
        fi
        [ "$(now_ms)" -lt "$end" ] || fail "the FUSE mirror did not mount within 10 s: $(cat "$STALLFS_LOG.out")"
        sleep 0.02
    done
}

stallshare_unmount() {
    [ -n "$STALLFS_PID" ] || return 0
    # Every held call goes on, so that nothing is left waiting on the mirror.
    rm -f "$STALLFS_HOLD"
    fusermount3 -u "$STALLFS_DIR" 2>/dev/null || fusermount3 -uz "$STALLFS_DIR"
    wait "$STALLFS_PID" 2>/dev/null
    STALLFS_PID=
}

stallshare_held() {
    awk '$1 == "held"' "$STALLFS_LOG" 2>/dev/null | wc -l
}

stallshare_wait_held() { # count
    local end=$(($(now_ms) + 5000))
    while [ "$(now_ms)" -lt "$end" ]; do
        [ "$(stallshare_held)" -gt "$1" ] && return 0
        sleep 0.02
    done
    return 1
}
