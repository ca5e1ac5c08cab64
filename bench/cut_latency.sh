#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Cut-off figures on the real program under Xvfb and a private PulseAudio server: the time from a
# Down key press in the file list (played through XTest by InputPlayer) to the first frame of the
# newly selected file on the null sink's monitor, all on the wall clock:
#   - from silence: nothing plays when the key lands on the file;
#   - the cut: a long, quiet tone plays when the key lands on the file, which must end it first;
# each landing on a 1 KB file and on a 1 GB one (sparse: a short sound, then a hole), and for
# comparison paplay on the 1 KB file, from its start to its first frame. The cases take turns run
# by run, so that a busy spell of the machine falls on all of them alike.
#
# Every file played starts with a ramp rising from 0 in steps of NEW_STEP, far louder than the
# tone before it: the first frame above NEW_LEVEL is the new sound's, and the first frame heard of
# it must be the ramp's first step (nothing of the start skipped). Each run's monitor is recorded,
# and from it the silence between the last audible frame of the tone before (its fade) and the new
# sound's first frame is measured as well. A cut run counts only when the tone before was audibly
# playing, a from-silence run only when nothing was heard before the new sound.
#
# Four conditions, each with its own server and program:
#   (a) the null sink held at 5 ms of latency by a recorder, the monitor read in 5 ms fragments;
#   (b) the sink held at 20 ms, the monitor read in 20 ms fragments;
#   (c) no recorder holding the sink low: it runs at what the program asks for, or at its own
#       latency between the program's streams; the monitor recorded with a 1 s buffer. Only the
#       silence in a cut is reported: the delivery in 1 s blocks makes the times coarse;
#   (d) as (b), but the sink does not rewind.
# The sink rewinds what it has mixed ahead when a stream starts, so that a new sound is mixed at
# once; its monitor has already passed on what the rewind replaced, so it misses up to the sink's
# latency of the start of every new sound, paplay's as well, and at 20 ms often all of the 1 KB
# file (5.6 ms of sound). So the start check means something only where the sink does not rewind,
# in (d), where a new sound waits for the next block the sink mixes instead.
# Targets are printed next to the figures; none makes the script fail.
#
# The monitor carries a frame once the sink has mixed it, so each time includes the sink's mixing
# delay: the same for the program and for paplay.
#
# Usage: bench/cut_latency.sh BUILD_DIR [RUNS]   (RUNS defaults to 12)
#   CUT_CONDITIONS="a b c d"   the conditions to run
# shellcheck source-path=SCRIPTDIR
set -uo pipefail

source "$(dirname "$0")/../tests/e2e/lib/e2e.sh"
e2e_build_tree "${1:?usage: $0 BUILD_DIR [RUNS]}"
runs=${2:-12}
# The sound server starts anew for each condition.
pulse_installed || skip "pulseaudio, pactl, parec or sox not found"
e2e_setup x paplay python3 InputPlayer FirstSound
stop_players() {
    [ -n "${player:-}" ] && kill "$player" 2>/dev/null
    [ -n "${INPUT_PID:-}" ] && kill "$INPUT_PID" 2>/dev/null
}
e2e_at_exit stop_players

# The tone before plays at OLD_LEVEL; the new sound's first frame is the first above NEW_LEVEL,
# which the ramp's first step (NEW_STEP) clears by far. Audible means above -60 dBFS.
OLD_LEVEL=0.01
NEW_LEVEL=0.025
NEW_STEP=0.05
AUDIBLE=0.001

# The folder, in list order: a long quiet tone above each of the two files the key lands on.
#   a.wav  20 s of 441 Hz at OLD_LEVEL        b.wav  1 KB: the ramp, then a loud tone
#   c.wav  as a.wav                           d.wav  1 GB declared: the ramp, 0.2 s of tone, a hole
mkdir -p "$W/files" "$W/rec"
python3 - "$W/files" "$OLD_LEVEL" "$NEW_STEP" <<'EOF' || fail "the wave files were not made"
import math, os, struct, sys
from array import array

folder, old_level, step = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
RATE = 44100

def write_wave(path, samples, size):
    """16-bit stereo at RATE: the header declares `size` bytes in all; what `samples` (one value a
    frame) does not fill is a hole."""
    data = array("h")
    for s in samples:
        v = int(round(s * 32767))
        data.extend((v, v))
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", size - 8) + b"WAVEfmt " +
                struct.pack("<IHHIIHH", 16, 1, 2, RATE, RATE * 4, 4, 16) +
                b"data" + struct.pack("<I", size - 44))
        f.write(data.tobytes()[: size - 44])
        f.truncate(size)

def tone(frames, level, hz):
    return [level * math.sin(2 * math.pi * hz * i / RATE) for i in range(frames)]

def ramp_start(frames):
    ramp = [i * step for i in range(16)]
    top = ramp[-1]
    return ramp + [top * math.cos(2 * math.pi * 660 * i / RATE) for i in range(frames - len(ramp))]

long_tone = tone(20 * RATE, old_level, 441)
write_wave(os.path.join(folder, "a.wav"), long_tone, 44 + 20 * RATE * 4)
write_wave(os.path.join(folder, "c.wav"), long_tone, 44 + 20 * RATE * 4)
write_wave(os.path.join(folder, "b.wav"), ramp_start((1024 - 44) // 4), 1024)
write_wave(os.path.join(folder, "d.wav"), ramp_start(RATE // 5), 1 << 30)
EOF

# Keys and clicks go through one InputPlayer, so that a press costs no process start; each action
# is answered once it has reached the X server.
coproc INPUT { "$TONKARO_TOOLS/InputPlayer" 1000; }
play() { # action...
    echo "$*" >&"${INPUT[1]}" && read -r _ <&"${INPUT[0]}"
}

now_us() { echo "${EPOCHREALTIME/[.,]/}"; }

# Starts the server and the program for a condition: the sink held at MSEC by a recorder (0: none),
# rewinding or not (REWINDS 1 or 0).
setup() { # msec rewinds
    tonkaro_stop
    pulse_stop
    PULSE_KEEPALIVE_MSEC=$1 PULSE_SINK_REWINDS=$2 pulse_start ||
        fail "PulseAudio did not start: $(cat "$PULSE_DIR/server.log")"
    tonkaro_start "$W/files"
    WID=$(tonkaro_main_window) || fail "the main window did not open"
    tonkaro_wait_folder "$W/files" || fail "the lists did not go to $W/files"
    play click "$WID" 250 50
    sleep 0.5
    play key Escape
}

# Records the monitor, read in MSEC fragments, into FILE (raw mono float), and writes the time of
# the first frame above NEW_LEVEL to $W/first.
watch_start() { # msec file
    pulse_watch_first "$W/first" "$1" "$NEW_LEVEL" "$2" || fail "the monitor watch did not attach"
}

# Waits up to SECONDS for the new sound's first frame, ends the watch, and prints the ms from START
# (us) to it; nothing when none came.
watch_end() { # start-us seconds
    local end=$(($(now_ms) + $2 * 1000))
    while [ ! -s "$W/first" ] && [ "$(now_ms)" -lt "$end" ]; do
        sleep 0.02
    done
    pulse_watch_stop
    [ -s "$W/first" ] && awk -v start="$1" '{ printf "%.2f\n", $1 - start / 1000 }' "$W/first"
}

# One run of a case in condition COND (see CONDITIONS); its line goes to $W/runs: condition, case,
# ms to the first frame (or "-"), recording. The rows above the 1 KB and the 1 GB file are 0 and 2.
run_case() { # cond case
    local -a c
    read -ra c <<<"${CONDITIONS[$1]}"
    local kind=$2 above=0 start delay rec=$W/rec/$1-$2-$run.raw
    case $kind in *-1GB) above=2 ;; esac
    case $kind in
    paplay)
        play key Escape
        sleep 0.15
        ;;
    silence-*)
        play click "$WID" 250 $((50 + 16 * above))
        sleep 0.1
        play key Escape
        sleep 0.15
        ;;
    cut-*)
        play click "$WID" 250 $((50 + 16 * above))
        sleep "${c[3]}"
        ;;
    esac
    watch_start "${c[2]}" "$rec"
    sleep 0.15 # some of what plays before the key goes into the recording
    start=$(now_us)
    if [ "$kind" = paplay ]; then
        paplay "$W/files/b.wav" &
        player=$!
    else
        play key Down
    fi
    delay=$(watch_end "$start" "${c[4]}")
    if [ -n "${player:-}" ]; then
        wait "$player"
        player=
    fi
    echo "$1 $kind ${delay:--} $rec" >>"$W/runs"
}

# Each condition: the keep-alive's latency (0: none), whether the sink rewinds, the latency at which
# the monitor is read, how long the tone before plays before the watch starts, how long to wait for
# the new sound (seconds), and its cases.
# In (c) the sound of the run before may take a second or more to end, and the tone before starts
# only then.
declare -A CONDITIONS=(
    [a]="5 1 5 0.15 1 silence-1KB silence-1GB cut-1KB cut-1GB paplay"
    [b]="20 1 20 0.15 1 silence-1KB silence-1GB cut-1KB cut-1GB paplay"
    [c]="0 1 1000 2 4 cut-1KB cut-1GB"
    [d]="20 0 20 0.15 1 silence-1KB silence-1GB cut-1KB cut-1GB paplay"
)
: >"$W/runs"
for cond in ${CUT_CONDITIONS:-a b c d}; do
    read -ra c <<<"${CONDITIONS[$cond]}"
    setup "${c[0]}" "${c[1]}"
    for run in $(seq "$runs"); do
        for kind in "${c[@]:5}"; do
            run_case "$cond" "$kind"
        done
    done
done

python3 - "$W/runs" "$NEW_LEVEL" "$NEW_STEP" "$AUDIBLE" "$OLD_LEVEL" <<'EOF'
import math, sys
from array import array

runs_file, new_level, step, audible, old_level = (sys.argv[1], float(sys.argv[2]), float(sys.argv[3]),
                                                  float(sys.argv[4]), float(sys.argv[5]))
MS = 44100 / 1000


def analyse(kind, path):
    """(valid, start intact, ms of silence before the new sound or None) from one recording."""
    x = array("f")
    with open(path, "rb") as f:
        data = f.read()
    x.frombytes(data[: len(data) // 4 * 4])
    onset = next((i for i, v in enumerate(x) if abs(v) > new_level), None)
    if onset is None:
        return False, False, None
    # The ramp rises from 0 by `step` a frame, so its first loud frame is its second, one step up; a
    # start that was skipped shows higher up. The tone before may still be fading under it (at most
    # old_level, and slow beside the ramp), so the frames after are judged by their rise.
    intact = (onset + 3 < len(x) and abs(x[onset] - step) < old_level + 0.003 and
              all(abs(x[onset + k] - x[onset + k - 1] - step) < 0.003 for k in range(1, 4)))
    # Where the new sound begins: back from its first loud frame over what is audible of it.
    begin = onset
    while begin > 0 and abs(x[begin - 1]) > audible:
        begin -= 1
    last = next((i for i in range(begin - 1, -1, -1) if abs(x[i]) > audible), None)
    if not kind.startswith("cut"):
        return last is None, intact, None
    if last is None:
        return False, intact, None
    # The tone before played on for 100 ms before its fade (the last 20 ms).
    lo, hi = last - int(120 * MS), last - int(20 * MS)
    valid = lo >= 0 and sum(abs(v) > audible for v in x[lo:hi]) >= 0.8 * (hi - lo)
    return valid, intact, (begin - last - 1) / MS if valid else None


def stats(values):
    if not values:
        return None
    v, n = sorted(values), len(values)
    median = v[n // 2] if n % 2 else (v[n // 2 - 1] + v[n // 2]) / 2
    return median, v[max(0, math.ceil(0.95 * n) - 1)], v[-1]


cases = {}
for line in open(runs_file):
    cond, kind, delay, path = line.split()
    valid, intact, gap = analyse(kind, path)
    c = cases.setdefault((cond, kind), {"runs": 0, "missed": 0, "invalid": 0, "intact": 0, "delay": [], "gap": []})
    c["runs"] += 1
    if delay == "-":
        c["missed"] += 1
        continue
    c["intact"] += intact
    if not valid:
        c["invalid"] += 1
        continue
    c["delay"].append(float(delay))
    if gap is not None:
        c["gap"].append(gap)

NAMES = {"silence-1KB": "from silence -> 1 KB", "silence-1GB": "from silence -> 1 GB",
         "cut-1KB": "cut -> 1 KB", "cut-1GB": "cut -> 1 GB", "paplay": "paplay start (1 KB)"}
TITLES = {"a": "(a) sink held at 5 ms, monitor read in 5 ms fragments",
          "b": "(b) sink held at 20 ms, monitor read in 20 ms fragments",
          "c": "(c) sink at its own latency, monitor recorded with a 1 s buffer: the silence in a cut",
          "d": "(d) as (b), but the sink does not rewind: its monitor carries the start of every sound"}


def row(label, c, values):
    s = stats(values)
    figures = "%7.1f %7.1f %7.1f" % s if s else "%7s %7s %7s" % ("-", "-", "-")
    notes = []
    if c["missed"]:
        notes.append("%d with nothing heard" % c["missed"])
    if c["invalid"]:
        notes.append("%d left out: %s" % (c["invalid"], "the sound before was not playing" if "cut" in label
                                          else "something played before"))
    print("  %-28s %4d %s   %5s   %s" % (label, len(values), figures, "%d/%d" % (c["intact"], c["runs"]),
                                        "; ".join(notes)))
    return s


def met(ok):
    return "met" if ok else "NOT met"


print("Times in ms from the key press (paplay: its start) to the new sound's first frame on the monitor.")
print("start intact: runs whose first frame heard was the file's first (nothing of its start missing).")
print("The monitor of a sink that rewinds misses up to the sink's latency of the start of every new sound,")
print("paplay's as well (at 20 ms often all of the 1 KB file): the check means something in (d) only.")
for cond in "abcd":
    kinds = [k for k in NAMES if (cond, k) in cases]
    if not kinds:
        continue
    print()
    print(TITLES[cond])
    print("  %-28s %4s %7s %7s %7s   %5s" % ("case", "runs", "median", "p95", "max", "start intact"))
    figures = {}
    if cond != "c":
        for k in kinds:
            figures[k] = row(NAMES[k], cases[(cond, k)], cases[(cond, k)]["delay"])
    gaps = {k: row("silence in the " + NAMES[k], cases[(cond, k)], cases[(cond, k)]["gap"])
            for k in ("cut-1KB", "cut-1GB") if (cond, k) in cases}
    for size in ("1KB", "1GB"):
        cut, silence, paplay = figures.get("cut-" + size), figures.get("silence-" + size), figures.get("paplay")
        if cut and silence and paplay:
            print("  cut -> %s: median %.1fx from silence (target <= 2.5x: %s), %.2fx paplay (target <= 1x: %s)"
                  % (size, cut[0] / silence[0], met(cut[0] <= 2.5 * silence[0]), cut[0] / paplay[0],
                     met(cut[0] <= paplay[0])))
        if cut and cond == "a":
            print("  cut -> %s: p95 %.1f ms (target <= 15 ms: %s)" % (size, cut[1], met(cut[1] <= 15)))
        gap = gaps.get("cut-" + size)
        if gap and cond == "c":
            print("  cut -> %s: longest silence %.1f ms (target < 10 ms: %s)" % (size, gap[2], met(gap[2] < 10)))
EOF
