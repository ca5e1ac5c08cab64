// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a server that takes a period at every cycle will have taken by the time a write arrives:
// counted from the last cycle in the report, on the grid of the requests, with room before the
// write's arrival and the request's own delay allowed for; unknown where it cannot be told.
#include "platform/sound/GraphClock.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

using namespace plat;
using Us = GraphClock::Microseconds;

constexpr int Rate = 48000;
constexpr Us Cycle1024 = 21333; // 1024 frames at 48 kHz
constexpr Us Start = 1'000'000'000;

struct Request {
    Us at;
    Frames period;
};

// Eight requests of `period` frames, a cycle apart, each `delay` after its cycle; the last of them
// comes at Start.
std::vector<Request> Steady(Frames period = 1024, Us delay = 300)
{
    std::vector<Request> requests;
    const Us cycle = period * 1000000 / Rate;
    for (int k = -7; k <= 0; ++k)
        requests.push_back({Start + k * cycle + delay, period});
    return requests;
}

TEST(GraphClockTest, CountsTheCyclesAWriteMayMeetAfterTheReport)
{
    const struct Case {
        const char* what;
        std::vector<Request> before; // the requests that came before the report
        std::vector<Request> after;  // ... and after it
        Us reportAt;                 // when the server gave the report (the clock hears of it)
        Us askedAbout;               // the report the cut is planned from
        Us arrival;                  // when the write reaches the server
        std::optional<Frames> taken;
    } cases[] = {
        {"the write arrives well before the next cycle",
         Steady(),
         {},
         Start + 500,
         Start + 500,
         Start + 2000,
         0},
        {"the next cycle may come first", Steady(), {}, Start + 500, Start + 500, Start + 18000, 1024},
        {"two cycles may come first", Steady(), {}, Start + 500, Start + 500, Start + 40000, 2048},
        // A cycle whose request came after the report is not in it: it counts.
        {"a cycle after the report",
         Steady(),
         {{Start + Cycle1024, 1024}},
         Start + 500,
         Start + 500,
         Start + Cycle1024 + 500,
         1024},
        // The latest request came 3 ms later after its cycle than the others did: its cycle was
        // earlier than it looks, and so is the next.
        {"a late request",
         [] {
             auto requests = Steady();
             requests.back().at += 3000;
             return requests;
         }(),
         {},
         Start + 3500,
         Start + 3500,
         Start + 19000,
         1024},
        // A period that shrank: cycles come at the short one, the long take still counts.
        {"a period that shrank",
         [] {
             auto requests = Steady();
             requests.push_back({Start + 10667, 512});
             return requests;
         }(),
         {},
         Start + 11000,
         Start + 11000,
         Start + 11000 + 8000,
         1024},
        {"planned from another report", Steady(), {}, Start + 500, Start + 400, Start + 2000, std::nullopt},
        {"no request before the report", {}, Steady(), Start + 500, Start + 500, Start + 2000, std::nullopt},
        {"cycles too short to time", Steady(256), {}, Start + 500, Start + 500, Start + 2000, std::nullopt},
        {"the last request long ago",
         Steady(),
         {},
         Start + 500,
         Start + 500,
         Start + 2'000'000,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GraphClock clock;
        for (const Request& r : c.before)
            clock.Cycle(r.at, r.period);
        clock.Reported(c.reportAt);
        for (const Request& r : c.after)
            clock.Cycle(r.at, r.period);
        EXPECT_EQ(clock.TakenBetween(c.askedAbout, c.arrival, Rate), c.taken);
    }
}

} // namespace
