// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/OutputFormat.h"

#include <cstddef>
#include <optional>

namespace plat
{

// Where in a stream a sound is cut off, or the next one starts: the arithmetic alone, in frames
// counted from the start of the stream, so that it can be checked without a server.
//
// A server drops what is written behind what it has taken, and with it the start of the next
// sound; so the cut lands past what it may have taken by the time the write arrives: its read index
// and the time since the report, plus what it takes ahead of its read index (a sink's latency, the
// block a sink mixes when it wakes before the write gets there, or a whole period of the graph and
// the time for the write to get there), or at least the margin, and the time the write takes
// (which a busy machine lengthens); where the server's cycles are known, it lands just past what
// the server will have taken by then. On a sink that rewinds (it mixes again what is written over),
// the cut could go where the listener is, the frame the sink plays plus the margin. Either way the
// old sound fades out from exactly the frames that were there, and whatever follows the cut (the
// next sound, or silence) starts there too.
struct CutPlan {
    // What the server last said of the stream, brought up to now.
    struct Position {
        Frames read = 0;        // the server's read index
        bool playing = false;   // the read index moves: the stream plays, not waits for data
        Frames sinkLatency = 0; // what the sink holds, mixed but not yet heard
        Frames sinceReport = 0; // time passed since the report
        // The sink mixes again what is written behind its read index. The stream does not rely on
        // it: on PulseAudio's null sink, recorded with a 1 s buffer, cuts landed where the listener
        // was lost the first 0.5 to 7 ms of the new sound in most starts, and landed past what the
        // sink had read they lost none. That recording does not show every rewind (it misses part
        // of one into a block just mixed), so some of that loss may not have been heard; but every
        // such cut leans on a rewind, and a sink's flags cannot tell whether it rewinds.
        bool sinkRewinds = false;
        // What the server may take past its read index before the write gets there: the block a
        // sink about to wake mixes, or a period of a graph that takes one at every cycle.
        Frames takenAhead = 0;
        Frames transit = 0; // how long a write takes to reach the server now (half a round trip)
        // On a server whose cycles are known (see GraphClock): what it will have taken past `read`
        // when the write arrives, whole periods. The cut lands right there: the next take starts
        // with it.
        std::optional<Frames> takenByArrival = std::nullopt;
    };
    // What is still known of the frames sent.
    struct Sent {
        Frames oldest = 0; // the first frame still held to fade from
        Frames end = 0;    // one past the last frame sent
    };

    Frames from = 0;       // the first frame overwritten
    Frames fadeFrames = 0; // frames of the old sound faded out from there; 0 when it has ended
    // Frames until the listener has heard the fade to its end; none for a stream that does not play.
    Frames untilFadeHeard = 0;

    static CutPlan For(const Position& now, const Sent& sent, Frames fadeFrames, Frames margin);
};

} // namespace plat
