// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where a cut lands in the stream: at the frame heard now plus the margin where the sink rewinds,
// past what it may have taken where it does not, within the frames still held to fade from, and
// with a fade only where the old sound still has frames; and how long until that fade is heard.
#include "platform/sound/CutPlan.h"

#include <gtest/gtest.h>

namespace
{

using namespace plat;

TEST(CutPlanTest, TheCutLandsWhereTheListenerIsWithinWhatIsHeld)
{
    const struct Case {
        const char* what;
        CutPlan::Position now;
        CutPlan::Sent sent;
        Frames from;
        Frames fade;
        Frames untilFadeHeard;
    } cases[] = {
        // The sink has mixed 400 frames past what is heard; the cut goes before them, not after.
        {"playing, sink ahead", {10000, true, 400, 30, true}, {0, 12000}, 10000 - 400 + 30 + 50, 220, 270},
        {"playing, no sink latency", {10000, true, 0, 0, true}, {0, 12000}, 10050, 220, 270},
        // A sink that does not rewind may take a latency's worth more before the cut reaches it.
        {"no rewind, sink ahead", {10000, true, 400, 30, false}, {0, 12000}, 10000 + 30 + 400, 220, 1020},
        {"no rewind, latency below the margin", {10000, true, 20, 0, false}, {0, 12000}, 10050, 220, 290},
        // A server that takes a whole period at once (1024 frames and the margin) may be past more.
        {"no rewind, a period taken ahead", {10000, true, 30, 10, false, 1074}, {0, 12000}, 11084, 220, 1324},
        // A write that takes longer to reach the server lands that much later, either way.
        {"busy, sink ahead", {10000, true, 400, 30, true, 0, 300}, {0, 12000}, 9980, 220, 570},
        {"busy, no rewind", {10000, true, 400, 30, false, 0, 300}, {0, 12000}, 10730, 220, 1320},
        // Not playing: the read index stands still and nothing past it was heard.
        {"waiting for its first data", {0, false, 400, 500}, {0, 3000}, 0, 220, 0},
        {"run dry after its end", {5000, false, 0, 800}, {0, 4000}, 5000, 0, 0},
        // Only the frames held can be faded from: the cut waits for the oldest of them.
        {"older than held", {10000, true, 9000, 0, true}, {5000, 12000}, 5000, 220, 4220},
        // Less of the old sound left than a fade: it fades over what there is.
        {"near the end of what was sent", {11900, true, 0, 0, true}, {0, 12000}, 11950, 50, 100},
        {"past the end of what was sent", {11990, true, 0, 100, false}, {0, 12000}, 12140, 0, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CutPlan plan = CutPlan::For(c.now, c.sent, 220, 50);
        EXPECT_EQ(plan.from, c.from);
        EXPECT_EQ(plan.fadeFrames, c.fade);
        EXPECT_EQ(plan.untilFadeHeard, c.untilFadeHeard);
    }
}

} // namespace
