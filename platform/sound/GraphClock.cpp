// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/GraphClock.h"

#include <algorithm>

namespace plat
{

namespace
{
GraphClock::Microseconds FloorDiv(GraphClock::Microseconds a, GraphClock::Microseconds b)
{
    return a / b - (a % b < 0 ? 1 : 0);
}

GraphClock::Microseconds Modulo(GraphClock::Microseconds a, GraphClock::Microseconds b)
{
    return a - FloorDiv(a, b) * b;
}
} // namespace

void GraphClock::Cycle(Microseconds at, Frames period)
{
    marks_[next_] = {at, period};
    next_ = (next_ + 1) % marks_.size();
    count_ = std::min(count_ + 1, marks_.size());
}

void GraphClock::Reported(Microseconds reportAt)
{
    reportAt_ = reportAt;
    lastInReport_.reset();
    if (count_ > 0)
        lastInReport_ = marks_[(next_ + marks_.size() - 1) % marks_.size()];
}

// The largest, so that a period that just grew is not taken for less than it is.
Frames GraphClock::Period() const
{
    Frames period = 0;
    for (std::size_t i = 0; i < count_; ++i)
        period = std::max(period, marks_[i].period);
    return period;
}

// How much later after its cycle the request came than the least delayed of the others with the
// same period: the cycles fall on one grid, so the delays differ by where each lies on it, told
// apart from a whole cycle as long as they differ by less than half of one.
GraphClock::Microseconds GraphClock::LatenessOf(const Mark& mark, Microseconds cycle) const
{
    Microseconds lateness = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        if (marks_[i].period != mark.period)
            continue;
        const Microseconds behind = Modulo(mark.at - marks_[i].at, cycle);
        if (behind < cycle / 2)
            lateness = std::max(lateness, behind);
    }
    return lateness;
}

// The cycles after the last one in the report fall every `cycle` on from it; one counts whenever
// it may come, with room, before the write arrives.
std::optional<Frames> GraphClock::TakenBetween(Microseconds reportAt, Microseconds arrival,
                                               int sampleRate) const
{
    if (reportAt_ != reportAt || !lastInReport_ || sampleRate <= 0)
        return std::nullopt;
    const Mark& last = *lastInReport_;
    const Microseconds cycle = last.period * 1000000 / sampleRate;
    if (cycle < ShortestTimedCycleMicroseconds || arrival - last.at > FreshMicroseconds)
        return std::nullopt;
    const Microseconds cycles =
        FloorDiv(arrival + ArrivalMarginMicroseconds + LatenessOf(last, cycle) - last.at, cycle);
    return std::max<Microseconds>(cycles, 0) * Period();
}

} // namespace plat
