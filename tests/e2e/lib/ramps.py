# SPDX-FileCopyrightText: 2026 The Tonkaro developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Sounds whose start can be recognised on a recording, and the check that a start was heard whole.

A ramp sound rises from its first frame by STEP a frame for RAMP_FRAMES frames, then goes on as a
loud tone. Its first frame is far louder than the quiet tone (QUIET_LEVEL) that plays before it in
a cut, so on a recording the first frame above LOUD is the ramp's; whether that frame is the file's
first one, and whether every frame after it is the file's, tells a lost start, a break, or the
sound before heard after its fade.

    python3 ramps.py make DIR RATE CHANNELS   write DIR/quiet.wav (20 s) and DIR/ramp.wav (0.2 s)
    python3 ramps.py judge RECORDING RAMP [MIN]
        find each start of RAMP (a wave file of this module) on RECORDING (a float wave, as
        parec writes it, at RAMP's rate), check each, print one line per start and a summary;
        exit 1 when a start was not whole, or fewer than MIN starts of a kind (after silence, and
        cutting a sound off) were found
"""

import math
import struct
import sys
from array import array

STEP = 0.05
RAMP_FRAMES = 16
QUIET_LEVEL = 0.01
LOUD = 0.025
AUDIBLE = 0.001
# A cut fades the sound before out over at most this long, under the new one's start.
FADE_MS = 6
# Silence before a start, for it to count as a start after silence; a cut may leave a silence
# before the new sound too, but a shorter one.
SILENCE_MS = 200
# Frames of s16 sound come back within this, whatever the server's conversions.
TOLERANCE = 0.003


def quiet_tone(rate, seconds):
    return [QUIET_LEVEL * math.sin(2 * math.pi * 441 * i / rate) for i in range(int(seconds * rate))]


def ramp_sound(rate, seconds):
    ramp = [(k + 1) * STEP for k in range(RAMP_FRAMES)]
    top = ramp[-1]
    return ramp + [top * math.cos(2 * math.pi * 660 * i / rate)
                   for i in range(1, int(seconds * rate) - RAMP_FRAMES + 1)]


def write_wave(path, samples, rate, channels, size=None):
    """16-bit at RATE, each sample on every channel. With SIZE, the header declares that many bytes
    in all, and what the samples do not fill is a hole (a sparse file)."""
    data = array("h")
    for s in samples:
        data.extend([int(round(s * 32767))] * channels)
    body = data.tobytes()
    size = size or 44 + len(body)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", size - 8) + b"WAVEfmt " +
                struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * 2 * channels, 2 * channels, 16) +
                b"data" + struct.pack("<I", size - 44))
        f.write(body[: size - 44])
        f.truncate(size)


def read_wave(path):
    """(rate, first channel as floats) of a 16-bit or a float wave file."""
    with open(path, "rb") as f:
        data = f.read()
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHIIHH", data[pos + 8:pos + 24])
        elif tag == b"data":
            # A recorder stopped by a signal may leave the size unwritten: the rest is the data.
            samples = data[pos + 8:] if size in (0, 0xFFFFFFFF) else data[pos + 8:pos + 8 + size]
            break
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise ValueError("%s: not a wave file" % path)
    kind, channels, rate, _, _, bits = fmt
    values = array("f" if kind == 3 else "h")
    values.frombytes(samples[: len(samples) // values.itemsize * values.itemsize])
    scale = 1.0 if kind == 3 else 1 / 32768
    return rate, [v * scale for v in values[::channels]]


def starts(x, rate, length):
    """Indexes of the frames above LOUD that follow 20 ms without one: the ramp sounds' starts.
    Within LENGTH frames of a start, the sound after a break is that start's, not a new one."""
    gap, found = 2 * rate, []
    for i, v in enumerate(x):
        if abs(v) > LOUD:
            if gap >= 0.02 * rate and (not found or i - found[-1] >= length):
                found.append(i)
            gap = 0
        else:
            gap += 1
    return found


def where_from(heard, ref, rate):
    """The frame of REF (within its first 100 ms) from which the frames HEARD come, or None."""
    for n in range(1, min(len(ref) - len(heard), rate // 10)):
        if all(abs(v - ref[n + j]) <= TOLERANCE + QUIET_LEVEL for j, v in enumerate(heard)):
            return n
    return None


def judge(x, i, ref, rate):
    """(kind, None or what is wrong) of the start at frame I of recording X."""
    before = x[max(0, i - int(SILENCE_MS * rate / 1000)):i]
    kind = "silence" if all(abs(v) <= AUDIBLE for v in before) else "cut"
    fade = int(FADE_MS * rate / 1000)
    if i + len(ref) > len(x):
        return kind, "the recording ends before the sound does"
    for k, want in enumerate(ref):
        tolerance = TOLERANCE + (QUIET_LEVEL if kind == "cut" and k < fade else 0)
        heard = x[i + k]
        if abs(heard - want) <= tolerance:
            continue
        if k == 0:
            lost = where_from(x[i:i + 8], ref, rate)
            return kind, ("it starts at the file's frame %d (%.2f ms lost)" % (lost, lost * 1000 / rate)
                          if lost else "its first frame heard is %.3f, the file's is %.3f" % (heard, want))
        return kind, "frame %d (%.2f ms in) heard %.3f, the file has %.3f" % (k, k * 1000 / rate, heard, want)
    return kind, None


def silence_before(x, i, rate):
    """How long nothing was audible before frame I (ms)."""
    last = next((j for j in range(i - 1, max(-1, i - rate), -1) if abs(x[j]) > AUDIBLE), None)
    return (i - 1 - last) * 1000 / rate if last is not None else 1000


def main(argv):
    if argv[1] == "make":
        folder, rate, channels = argv[2], int(argv[3]), int(argv[4])
        write_wave(folder + "/quiet.wav", quiet_tone(rate, 20), rate, channels)
        write_wave(folder + "/ramp.wav", ramp_sound(rate, 0.2), rate, channels)
        return 0
    rate, x = read_wave(argv[2])
    ref_rate, ref = read_wave(argv[3])
    minimum = int(argv[4]) if len(argv) > 4 else 0
    if rate != ref_rate:
        print("the recording is at %d Hz, the sound at %d Hz" % (rate, ref_rate))
        return 1
    counts = {"silence": [0, 0], "cut": [0, 0]}
    for n, i in enumerate(starts(x, rate, len(ref))):
        kind, wrong = judge(x, i, ref, rate)
        counts[kind][0] += wrong is None
        counts[kind][1] += 1
        gap = " (%.1f ms of silence before it)" % silence_before(x, i, rate) if kind == "cut" else ""
        print("start %2d at %8.1f ms, after %-7s: %s%s" % (n + 1, i * 1000 / rate, kind, wrong or "whole", gap))
    for kind, (whole, seen) in counts.items():
        print("=== starts after %s: %d of %d whole" % ("silence" if kind == "silence" else "a sound (a cut)",
                                                       whole, seen))
    broken = sum(seen - whole for whole, seen in counts.values())
    return 1 if broken or min(seen for _, seen in counts.values()) < minimum else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
