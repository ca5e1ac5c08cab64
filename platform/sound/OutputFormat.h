// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat
{

// Where a channel is heard. The first eighteen are the speakers of a wave file's channel mask, in
// the mask's own order; a file without a mask fills them in that order too.
enum class Speaker : std::uint8_t {
    FrontLeft,
    FrontRight,
    FrontCenter,
    LowFrequency,
    BackLeft,
    BackRight,
    FrontLeftOfCenter,
    FrontRightOfCenter,
    BackCenter,
    SideLeft,
    SideRight,
    TopCenter,
    TopFrontLeft,
    TopFrontCenter,
    TopFrontRight,
    TopBackLeft,
    TopBackCenter,
    TopBackRight,
    Mono,
    Other, // a position no rule knows: it takes nothing and gives nothing
};

// Frame counts and positions in a stream: one type for all of them, signed, so that differences
// of positions need no cast.
using Frames = std::int64_t;

// The one format a stream plays in: float samples at the sink's rate, one per speaker.
struct OutputFormat {
    int sampleRate = 0;
    std::vector<Speaker> speakers;

    int Channels() const { return static_cast<int>(speakers.size()); }
    bool operator==(const OutputFormat&) const = default;

    // The speakers of a wave file with `channels` channels and no other word on them.
    static std::vector<Speaker> WaveSpeakers(int channels);
};

} // namespace plat
