# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The files and the report of bench/cut_latency.sh.

    python3 cut_latency.py make DIR       write the folder the program is started on
    python3 cut_latency.py report RUNS    print medians, p95 and the targets from the runs file:
                                          one line a run, "condition build case ms" ("-": nothing
                                          heard within the wait)
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e", "lib"))
import ramps  # noqa: E402

# The folder, in list order: a quiet tone above each file the key lands on, so that a Down or an Up
# key goes from the quiet tone to a ramp sound, in the same format or across.
FILES = [("a.wav", "quiet", 44100, 2), ("b.wav", "ramp", 44100, 2), ("c.wav", "quiet", 48000, 1),
         ("d.wav", "ramp", 48000, 1), ("e.wav", "quiet", 44100, 2)]

CASES = [("silence", "from silence (within 5 s of the last sound)"),
         ("cut-same", "cut, same format (44.1 kHz stereo)"),
         ("cut-48to44", "cut, 48 kHz mono -> 44.1 kHz stereo"),
         ("cut-44to48", "cut, 44.1 kHz stereo -> 48 kHz mono"),
         ("idle", "from silence after a long idle (> 15 s)"),
         ("paplay", "paplay's start (44.1 kHz stereo)"),
         ("floor", "floor: a write where the server reads next")]
# The cases of no build of the program.
CLIENTS = ["paplay", "floor"]
# The cases every target is about: the long-idle start is reported beside them.
TARGETED = ["silence", "cut-same", "cut-48to44", "cut-44to48"]
CUTS = ["cut-same", "cut-48to44", "cut-44to48"]
TITLES = {"pa5": "PulseAudio, the null sink held at 5 ms",
          "pa20": "PulseAudio, the null sink held at 20 ms (a sound card under timer scheduling)",
          "pw-small": "PipeWire, graph period 256 frames (5.3 ms)",
          "pw-1024": "PipeWire, graph period 1024 frames (21.3 ms, a desktop's)"}


def make(folder):
    for name, kind, rate, channels in FILES:
        sound = ramps.ramp_sound(rate, 0.2) if kind == "ramp" else ramps.quiet_tone(rate, 20)
        ramps.write_wave(os.path.join(folder, name), sound, rate, channels)


def stats(values):
    """(median, p95) or None."""
    if not values:
        return None
    v, n = sorted(values), len(values)
    median = v[n // 2] if n % 2 else (v[n // 2 - 1] + v[n // 2]) / 2
    return median, v[max(0, math.ceil(0.95 * n) - 1)]


def targets(cond, case, median, medians, paplay):
    """The issue's targets for one case's median, each with whether it is met."""
    if case not in TARGETED:
        return []
    found = []
    fastest = min(m for m in medians.values() if m is not None)
    found.append(("<= 1.3x fastest (%.1f)" % (1.3 * fastest), median <= 1.3 * fastest))
    if paplay:
        found.append(("<= 0.5x paplay (%.1f)" % (0.5 * paplay), median <= 0.5 * paplay))
    if cond == "pw-small":
        found.append(("<= 20", median <= 20))
    if cond == "pw-1024":
        limit = 1024 * 1000 / 48000 + 10
        found.append(("<= %.1f (a period + 10)" % limit, median <= limit))
    if cond == "pa20" and case in CUTS:
        found.append(("<= 10", median <= 10))
    return found


def report(runs_file):
    runs = {}
    order = []
    for line in open(runs_file):
        cond, build, case, ms = line.split()
        if (cond, build) not in order and case not in CLIENTS:
            order.append((cond, build))
        runs.setdefault((cond, build, case), []).append(ms)
    print("Key press (XTest) to the new sound's first frame on the sink's monitor, in ms: median / p95 (runs).")
    print("Every case, paplay and the floor interleaved round by round; the builds too. Targets apply to medians.")
    for cond in dict.fromkeys(c for c, _ in order):
        print()
        print(TITLES.get(cond, cond))
        paplay_runs = [float(v) for v in runs.get((cond, "-", "paplay"), []) if v != "-"]
        paplay = stats(paplay_runs)
        for build in [b for c, b in order if c == cond]:
            print("  build %s" % build)
            medians = {}
            for case in TARGETED:
                s = stats([float(v) for v in runs.get((cond, build, case), []) if v != "-"])
                medians[case] = s[0] if s else None
            if all(m is None for m in medians.values()):
                continue
            for case, label in CASES:
                key = (cond, "-" if case in CLIENTS else build, case)
                if key not in runs:
                    continue
                values = [float(v) for v in runs[key] if v != "-"]
                s = stats(values)
                missed = len(runs[key]) - len(values)
                figures = "%6.1f / %6.1f (%d)" % (s[0], s[1], len(values)) if s else "%6s / %6s (0)" % ("-", "-")
                notes = ["%s %s" % (text, "met" if ok else "NOT met")
                         for text, ok in (targets(cond, case, s[0], medians, paplay and paplay[0]) if s else [])]
                if missed:
                    notes.append("%d with nothing heard" % missed)
                print("    %-46s %s  %s" % (label, figures, "; ".join(notes)))


def main(argv):
    if len(argv) == 3 and argv[1] == "make":
        make(argv[2])
    elif len(argv) == 3 and argv[1] == "report":
        report(argv[2])
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
