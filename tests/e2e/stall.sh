#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A folder on a file system whose reads hang, as a network share's do when its server stops
# answering, on the real program under a real X server and a real sound server. The folder is a
# FUSE mirror (lib/stallfs.py) in which reads of a-stall.wav (440 Hz) wait until the script lets
# them go, while b.wav (660 Hz) reads at once:
#   - a-stall.wav is clicked; while its read hangs, the window answers every X ping for 3 s;
#   - Down to b.wav: the window answers right after the key, and b.wav is heard, its first frame
#     within 1 s of the key;
#   - the hung read is let go: nothing comes late (a-stall.wav was given up for b.wav);
#   - reads hang again, Up to a-stall.wav: the window answers every ping for 1 s; then a close
#     request while the read hangs: the program ends within 1 s, with exit code 0.
# Prints, for the record: the pings during the hang, the time to the first frame of b.wav, and the
# time from the close request to the end of the program.
#
# Needs TONKARO_BIN and TONKARO_TOOLS (PingWindow, FirstSound, SendDeleteWindow), fusermount3
# and a python3 with fusepy (lib/stallshare.sh). Exit 77 (skipped) when a tool is missing or FUSE
# cannot be used here.
# shellcheck source-path=SCRIPTDIR
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/e2e.sh"

stallshare_usable
e2e_setup x pulse PingWindow FirstSound SendDeleteWindow

MNT=$W/share
HOLD=$W/hold
# At exit every held read goes on, and the program ends, before the mirror goes.
stop_program() {
    rm -f "$HOLD"
    tonkaro_stop
}
e2e_at_exit stop_program

# The list is sorted: a-stall.wav, then b.wav.
tone "$W/files/a-stall.wav" 440
tone "$W/files/b.wav" 660
mkdir "$MNT"
# The slowest answer to a ping that counts as prompt, and the longest the program may take to
# start b.wav and to end.
PING_LIMIT_MS=500
HEARD_LIMIT_MS=1000
EXIT_LIMIT_MS=1000

# The share: reads of a-stall.wav hang while $HOLD is there.
touch "$HOLD"
stallshare_mount "$MNT" "$W/files" "$HOLD" "$W/reads"

# --- Helpers ------------------------------------------------------------------------------------

# Presses KEY and pings the window right after it (see PingWindow): the window handles the key
# and answers within PING_LIMIT_MS.
key_answered() { # key
    local ms
    if ms=$("$TONKARO_TOOLS/PingWindow" "$WID" "$1" "$PING_LIMIT_MS" 2>/dev/null); then
        ms="$ms ms"
    else
        ms=none
    fi
    echo "--- $1: ping after the key: $ms"
    check "$1 while a read hangs: the window answers within $PING_LIMIT_MS ms (answered: $ms)" [ "$ms" != none ]
}

# --- The program on the share --------------------------------------------------------------------

tonkaro_start "$MNT"
WID=$(tonkaro_main_window) || fail "the main window did not open: $(cat "$TONKARO_LOG")"
tonkaro_wait_folder "$MNT" || fail "the lists did not go to $MNT"

# a-stall.wav is selected: its read hangs, and the window goes on answering.
held=$(stallshare_held)
x_click "$WID" 250 50 # the first row of the file list
stallshare_wait_held "$held" || fail "clicking a-stall.wav started no read of it: nothing hangs, so nothing is tested"
check "while a-stall.wav's read hangs, the window answers every ping within $PING_LIMIT_MS ms" \
    pings_answered "pings during the hang" 3 "$PING_LIMIT_MS"

# Down to b.wav, a-stall.wav's read still hanging: b.wav is heard at once.
heard_case "Down to b.wav" 660 1.4 key_answered Down
check "Down to b.wav: heard within $HEARD_LIMIT_MS ms (first frame ${HEARD_AFTER:-never} ms after the key)" \
    [ "${HEARD_AFTER:-999999}" -le "$HEARD_LIMIT_MS" ]

# The read is let go: a-stall.wav, given up for b.wav, is not heard now, nor anything else.
pulse_record_start "$W/rec.wav"
_pulse_wait_source_outputs 2 || fail "the recorder did not attach"
rm -f "$HOLD"
sleep 1.5
pulse_record_stop
heard=$(tone_of "$W/rec.wav")
echo "--- the hung read let go: $heard, $(pulse_audible_seconds "$W/rec.wav") s of sound"
check "once the hung read goes on, nothing comes late (heard $heard)" [ "$heard" = silence ]

# Reads hang again; a-stall.wav is selected again, and the window is closed while its read hangs.
touch "$HOLD"
held=$(stallshare_held)
x_key Up
stallshare_wait_held "$held" || fail "selecting a-stall.wav again started no read of it"
check "while a-stall.wav's read hangs again, the window answers every ping within $PING_LIMIT_MS ms" \
    pings_answered "pings during the second hang" 1 "$PING_LIMIT_MS"
close_ends_program "closed while a read hangs" "$EXIT_LIMIT_MS"

checks_done
