// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A sound's channels onto the output's speakers: each to its own speaker where the output has it,
// mono to the pair, everything to a mono output as the average, the rest to the nearest speakers of
// its side at -3 dB, the low-frequency channel nowhere else, and no speaker louder than full scale.
#include "platform/sound/ChannelMix.h"

#include <gtest/gtest.h>

namespace
{

using namespace plat;

TEST(ChannelMixTest, EachChannelGoesWhereTheUsualMixPutsIt)
{
    const std::vector<Speaker> stereo = OutputFormat::WaveSpeakers(2);
    const std::vector<Speaker> surround = OutputFormat::WaveSpeakers(6); // FL FR FC LFE BL BR
    const float sum51 = 1 + 0.70710678f + 0.70710678f;
    const struct Case {
        const char* what;
        std::vector<Speaker> from;
        std::vector<Speaker> to;
        std::vector<float> in;
        std::vector<float> out;
    } cases[] = {
        {"mono to stereo", OutputFormat::WaveSpeakers(1), stereo, {0.5f}, {0.5f, 0.5f}},
        {"stereo to mono", stereo, {Speaker::Mono}, {0.2f, 0.6f}, {0.4f}},
        {"stereo as it is", stereo, stereo, {0.2f, 0.6f}, {0.2f, 0.6f}},
        {"stereo to 5.1: the fronts only", stereo, surround, {0.2f, 0.6f}, {0.2f, 0.6f, 0, 0, 0, 0}},
        {"5.1 to stereo, the low frequencies left out",
         surround,
         stereo,
         {0.3f, 0.1f, 0.2f, 0.9f, 0.1f, 0.3f},
         {(0.3f + 0.70710678f * (0.2f + 0.1f)) / sum51, (0.1f + 0.70710678f * (0.2f + 0.3f)) / sum51}},
        {"5.1 to mono", surround, {Speaker::Mono}, {0.3f, 0.1f, 0.2f, 0.9f, 0.1f, 0.3f}, {0.2f}},
        {"stereo in another order",
         stereo,
         {Speaker::FrontRight, Speaker::FrontLeft},
         {0.2f, 0.6f},
         {0.6f, 0.2f}},
        {"an unknown channel is left out",
         {Speaker::FrontLeft, Speaker::Other},
         stereo,
         {0.2f, 0.9f},
         {0.2f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ChannelMix mix(c.from, c.to);
        std::vector<float> out(c.to.size(), -1.0f);
        mix.Apply(c.in.data(), 1, out.data());
        ASSERT_EQ(out.size(), c.out.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], c.out[i], 1e-5f) << "speaker " << i;
    }
}

} // namespace
