// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/OutputFormat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace plat
{

// The cycles of a server's graph that takes a whole period from the stream at each of them, as
// PipeWire's PulseAudio service does. Right after each cycle the server moves the stream's read
// index on and asks for what it took, so a request that asks for exactly one cycle's take arrives
// a moment after its cycle and tells the period; and a report of where the server is counts the
// cycles whose requests came before it, and no later one. From them the clock tells what the server
// will have taken past the read index of a report by the time a write gets there, so that a cut
// can land at the start of the next take rather than a whole period further on to be safe.
class GraphClock
{
public:
    using Microseconds = std::int64_t; // on the wall clock, as the server's reports

    // Room for a write to get into the server before the next cycle takes.
    static constexpr Microseconds ArrivalMarginMicroseconds = 4000;
    // Shorter cycles are not timed: a request's delay could not be told from a cycle then, and a
    // whole period more costs little.
    static constexpr Microseconds ShortestTimedCycleMicroseconds = 8000;
    // Cycles are counted on from a request this recent at most.
    static constexpr Microseconds FreshMicroseconds = 1000000;

    // A request for one cycle's take of `period` frames arrived `at`.
    void Cycle(Microseconds at, Frames period);
    // A report given by the server at `reportAt` arrived, after the requests seen so far.
    void Reported(Microseconds reportAt);
    // The most the server took at one of the latest cycles; 0 before any.
    Frames Period() const;
    // The frames the server takes after the report given at `reportAt` until a write that arrives
    // at `arrival`: a period for every cycle after the last one in the report that may come, with
    // room, before the write. Unknown for another report, without a recent cycle, or when the
    // cycles are too short to be timed.
    std::optional<Frames> TakenBetween(Microseconds reportAt, Microseconds arrival, int sampleRate) const;

private:
    struct Mark {
        Microseconds at = 0;
        Frames period = 0;
    };
    Microseconds LatenessOf(const Mark& mark, Microseconds cycle) const;

    std::array<Mark, 8> marks_{};
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    // The latest report, and the last cycle it counts.
    std::optional<Microseconds> reportAt_;
    std::optional<Mark> lastInReport_;
};

} // namespace plat
