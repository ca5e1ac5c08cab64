// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The frames kept for fading from: found by stream position, also after the ring has wrapped,
// and refused once they have been overwritten or were never sent.
#include "platform/sound/SampleHistory.h"

#include <gtest/gtest.h>

namespace
{

// Stereo frames numbered by their position: frame n is {n, -n}.
std::vector<float> Frames(std::int64_t first, std::size_t count)
{
    std::vector<float> frames;
    for (std::size_t i = 0; i < count; ++i) {
        frames.push_back(static_cast<float>(first + static_cast<std::int64_t>(i)));
        frames.push_back(-static_cast<float>(first + static_cast<std::int64_t>(i)));
    }
    return frames;
}

TEST(SampleHistoryTest, CopiesExactlyTheFramesStillHeld)
{
    plat::SampleHistory history(2, 10);
    for (std::size_t chunk : {3, 4, 7, 1}) // 15 frames, the ring of 10 wrapped once
        history.Append(Frames(history.End(), chunk).data(), chunk);
    ASSERT_EQ(history.End(), 15);

    const struct Case {
        std::int64_t from;
        std::size_t count;
        bool held;
    } cases[] = {
        {5, 10, true},  // the whole ring, across the wrap
        {8, 4, true},   // across the wrap
        {14, 1, true},  // the last frame
        {15, 0, true},  // nothing, at the end
        {4, 2, false},  // partly overwritten
        {14, 2, false}, // partly never sent
        {-1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        std::vector<float> out(c.count * 2, 99.0f);
        ASSERT_EQ(history.Copy(c.from, c.count, out.data()), c.held);
        if (c.held) {
            EXPECT_EQ(out, Frames(c.from, c.count));
        }
    }
}

TEST(SampleHistoryTest, AChunkLargerThanTheRingKeepsItsLastFrames)
{
    plat::SampleHistory history(2, 4);
    history.Append(Frames(0, 9).data(), 9);

    std::vector<float> out(8);
    ASSERT_TRUE(history.Copy(5, 4, out.data()));
    EXPECT_EQ(out, Frames(5, 4));
    EXPECT_FALSE(history.Copy(4, 1, out.data()));
}

// A cut writes over the end of what was sent: the history forgets from there and goes on with
// what was written instead. A cut past the end leaves a gap that was never held.
TEST(SampleHistoryTest, RewindingForgetsFromThereAndHoldsWhatFollows)
{
    const struct Case {
        const char* what;
        std::int64_t to;
        std::int64_t oldest; // after three frames were appended at `to`
    } cases[] = {
        {"within what is held", 7, 0},
        {"at the end", 10, 0},
        {"past the end", 14, 14},
        {"before the oldest held", 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plat::SampleHistory history(2, 8);
        history.Append(Frames(0, 10).data(), 10);
        history.RewindTo(c.to);
        const auto written = Frames(100, 3);
        history.Append(written.data(), 3);

        EXPECT_EQ(history.End(), c.to + 3);
        EXPECT_EQ(history.Oldest(), std::max(c.oldest, c.to + 3 - 8));
        std::vector<float> out(6);
        ASSERT_TRUE(history.Copy(c.to, 3, out.data()));
        EXPECT_EQ(out, written);
        EXPECT_FALSE(history.Copy(history.Oldest() - 1, 1, out.data()));
    }
}

} // namespace
