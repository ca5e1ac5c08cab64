// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>

namespace plat
{

// Where in a stream a sound is cut off: the arithmetic alone, in frames counted from the start of
// the stream, so that it can be checked without a server.
//
// The cut goes where the listener is now, where the sink can take back what it has mixed ahead
// (it rewinds): a write there makes it mix that part again. So the cut lands at the frame the sink
// is playing plus a margin for the write to get there. A sink that cannot rewind would drop what
// is written behind its read index, and with it the start of the next sound; there the cut lands
// past what the sink may already have taken, a latency's worth beyond its read index. Either way
// the old sound fades out from exactly the frames that were there, and whatever follows the cut
// (the next sound, or silence) starts there too.
struct CutPlan {
    // What the server last said of the stream, brought up to now.
    struct Position {
        std::int64_t read = 0;        // the server's read index
        bool playing = false;         // the read index moves: the stream plays, not waits for data
        std::int64_t sinkLatency = 0; // what the sink holds, mixed but not yet heard
        std::int64_t sinceReport = 0; // time passed since the report
        bool sinkRewinds = false;     // the sink mixes again what is written behind its read index
    };
    // What is still known of the frames sent.
    struct Sent {
        std::int64_t oldest = 0; // the first frame still held to fade from
        std::int64_t end = 0;    // one past the last frame sent
    };

    std::int64_t from = 0;      // the first frame overwritten
    std::size_t fadeFrames = 0; // frames of the old sound faded out from there; 0 when it has ended
    // Frames until the listener has heard the fade to its end; none for a stream that does not play.
    std::int64_t untilFadeHeard = 0;

    static CutPlan For(const Position& now, const Sent& sent, std::size_t fadeFrames, std::int64_t margin);
};

} // namespace plat
