# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The stalling FUSE mirror (stallfs.py) for end-to-end scripts; source it after lib/e2e.sh.
#   stallshare_usable           skip (exit 77) unless fusermount3, a python3 with fusepy and a
#                               /dev/fuse open to this user are there; sets STALLFS_PYTHON
#   stallshare_media_folder     an empty folder under /media for a mount, where a desktop mounts
#                               shares, in STALLFS_MEDIA: /media/tonkaro-e2e when this user owns
#                               it (scripts/test.sh makes it for its test user), else one made
#                               (as root) and removed at exit; skips (exit 77) when there is none
#   stallshare_mount DIR SOURCE HOLD LOG [STALLFS OPTION...]
#                               mirror SOURCE on DIR (stallfs.py, see there), its calls held while
#                               the file HOLD exists and logged to LOG; waits until it is mounted
#                               (skips when FUSE cannot be used here); unmounted at exit
#   stallshare_unmount          let every held call go, and unmount
#   stallshare_held             how many calls the mirror has held so far
#   stallshare_wait_held COUNT  wait (up to 5 s) until it has held more than COUNT
# And for the program while a call hangs (needs WID, the main window, and the PingWindow and
# SendDeleteWindow tools):
#   pings_answered NAME SECONDS LIMIT_MS
#                               ping the window one ping after another for SECONDS; each must
#                               come back within LIMIT_MS; prints how many did and the slowest
#   close_ends_program NAME LIMIT_MS
#                               send a close request; check that the program ends within LIMIT_MS
#                               with exit code 0; fails (with the time it took, if it ends once
#                               every held call goes on) otherwise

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

stallshare_media_folder() {
    if [ -d /media/tonkaro-e2e ] && [ -O /media/tonkaro-e2e ] && [ -z "$(ls -A /media/tonkaro-e2e)" ]; then
        STALLFS_MEDIA=/media/tonkaro-e2e
    elif [ "$(id -u)" = 0 ]; then
        STALLFS_MEDIA=$(mktemp -d /media/tonkaro-e2e.XXXXXX) || skip "no folder could be made under /media"
        e2e_at_exit _stallshare_remove_media
    else
        skip "/media/tonkaro-e2e is not there for $(id -un) (scripts/test.sh makes it), nor is this root"
    fi
}

_stallshare_remove_media() {
    stallshare_unmount
    rmdir "$STALLFS_MEDIA" 2>/dev/null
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

pings_answered() { # name seconds limit-ms
    local end=$(($(now_ms) + $2 * 1000)) ms
    : >"$W/pings"
    while [ "$(now_ms)" -lt "$end" ]; do
        ms=$("$TONKARO_TOOLS/PingWindow" "$WID" "" "$3" 2>/dev/null) || ms=none
        echo "$ms" >>"$W/pings"
    done
    awk -v name="$1" '$1 == "none" { missed++; next } { n++; if ($1 > max) max = $1 }
        END { printf "--- %s: %d pings answered", name, n
              if (n) printf ", the slowest in %.1f ms", max
              printf "; %d not answered within the limit\n", missed }' "$W/pings"
    ! grep -qx none "$W/pings"
}

close_ends_program() { # name limit-ms
    "$TONKARO_TOOLS/SendDeleteWindow" "$WID" || fail "could not send the close request"
    local start
    start=$(now_ms)
    if tonkaro_wait_exit "$2"; then
        echo "--- $1: ended $(($(now_ms) - start)) ms after the close request, exit code $TONKARO_STATUS"
        check "$1: exit code 0 (got $TONKARO_STATUS)" [ "$TONKARO_STATUS" = 0 ]
        return
    fi
    check "$1: the program ends within $2 ms" false
    # For the record: does it end once the held calls go on?
    rm -f "$STALLFS_HOLD"
    if tonkaro_wait_exit 10000; then
        echo "--- $1: ended $(($(now_ms) - start)) ms after the close request, once the held calls went on," \
            "exit code $TONKARO_STATUS"
    else
        echo "--- $1: still running $(($(now_ms) - start)) ms after the close request"
    fi
}
