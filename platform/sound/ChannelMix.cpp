// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/ChannelMix.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace plat
{

namespace
{

// Converts interleaved frames from one speaker layout to another with a gain matrix that the
// constructor fills and Apply only reads. An input goes to the output with the same speaker, or
// else to substitutes that Targets picks by side and nearest depth. A single output normally takes
// an average instead. The matrix has one row per output, so the gain from input i to output o is
// at o * inputs_ + i.
constexpr float MinusThreeDecibels = 0.70710678f;

enum class Side { Left, Right, Center, None };
enum class Depth { Front, Sides, Back, Top, None };

Side SideOf(Speaker speaker)
{
    switch (speaker) {
    case Speaker::FrontLeft:
    case Speaker::FrontLeftOfCenter:
    case Speaker::SideLeft:
    case Speaker::BackLeft:
    case Speaker::TopFrontLeft:
    case Speaker::TopBackLeft:
        return Side::Left;
    case Speaker::FrontRight:
    case Speaker::FrontRightOfCenter:
    case Speaker::SideRight:
    case Speaker::BackRight:
    case Speaker::TopFrontRight:
    case Speaker::TopBackRight:
        return Side::Right;
    case Speaker::FrontCenter:
    case Speaker::BackCenter:
    case Speaker::TopCenter:
    case Speaker::TopFrontCenter:
    case Speaker::TopBackCenter:
    case Speaker::Mono:
        return Side::Center;
    // LowFrequency and Other end here. Targets finds no substitute for Side::None, so a
    // low-frequency channel is left out of a mix whose output lacks that speaker.
    default:
        return Side::None;
    }
}

Depth DepthOf(Speaker speaker)
{
    switch (speaker) {
    case Speaker::FrontLeft:
    case Speaker::FrontRight:
    case Speaker::FrontCenter:
    case Speaker::FrontLeftOfCenter:
    case Speaker::FrontRightOfCenter:
    case Speaker::Mono:
        return Depth::Front;
    case Speaker::SideLeft:
    case Speaker::SideRight:
        return Depth::Sides;
    case Speaker::BackLeft:
    case Speaker::BackRight:
    case Speaker::BackCenter:
        return Depth::Back;
    case Speaker::TopCenter:
    case Speaker::TopFrontLeft:
    case Speaker::TopFrontCenter:
    case Speaker::TopFrontRight:
    case Speaker::TopBackLeft:
    case Speaker::TopBackCenter:
    case Speaker::TopBackRight:
        return Depth::Top;
    default:
        return Depth::None;
    }
}

// The depths to look at for a speaker the output lacks, nearest first.
std::array<Depth, 4> NearestDepths(Depth depth)
{
    switch (depth) {
    case Depth::Sides:
        return {Depth::Sides, Depth::Back, Depth::Front, Depth::Top};
    case Depth::Back:
        return {Depth::Back, Depth::Sides, Depth::Front, Depth::Top};
    case Depth::Top:
        return {Depth::Top, Depth::Front, Depth::Sides, Depth::Back};
    default:
        return {Depth::Front, Depth::Sides, Depth::Back, Depth::Top};
    }
}

// The output channels of the nearest depth that has any on one of `sides`.
std::vector<std::size_t> Nearest(const std::vector<Speaker>& to, Depth depth,
                                 std::initializer_list<Side> sides)
{
    // The search stops at the first depth with a match, and returns every match there. SideLeft
    // into front and back pairs finds nothing at Sides, then BackLeft at Back, so FrontLeft gets
    // none of it.
    for (Depth near : NearestDepths(depth)) {
        std::vector<std::size_t> found;
        for (std::size_t out = 0; out < to.size(); ++out) {
            if (DepthOf(to[out]) == near &&
                std::find(sides.begin(), sides.end(), SideOf(to[out])) != sides.end())
                found.push_back(out);
        }
        if (!found.empty())
            return found;
    }
    return {};
}

// Where a channel goes when the output has no speaker of its position, and at what gain.
std::vector<std::size_t> Targets(Speaker speaker, const std::vector<Speaker>& to, float& gain)
{
    // The gain applies to each target. A centre channel sent to left and right at 0.707 keeps its
    // power, as 0.707 squared is 0.5 and the two halves add up to 1. A channel moved to just one
    // speaker is lowered by the same factor.
    gain = MinusThreeDecibels;
    const Depth depth = DepthOf(speaker);
    switch (SideOf(speaker)) {
    case Side::Left:
    case Side::Right: {
        // All depths are tried on the channel's own side before a centre speaker is considered;
        // the opposite side is not used.
        auto same = Nearest(to, depth, {SideOf(speaker)});
        return same.empty() ? Nearest(to, depth, {Side::Center}) : same;
    }
    case Side::Center:
        // Mono prefers a left and right pair even when the output has a centre speaker, and plays
        // at full gain in both. FrontCenter does the reverse: a centre speaker at any depth comes
        // before a pair.
        if (speaker == Speaker::Mono) {
            gain = 1.0f;
            auto pair = Nearest(to, Depth::Front, {Side::Left, Side::Right});
            return pair.empty() ? Nearest(to, Depth::Front, {Side::Center}) : pair;
        } else {
            auto centre = Nearest(to, depth, {Side::Center});
            return centre.empty() ? Nearest(to, depth, {Side::Left, Side::Right}) : centre;
        }
    default:
        return {};
    }
}

} // namespace

ChannelMix::ChannelMix(const std::vector<Speaker>& from, const std::vector<Speaker>& to)
    : inputs_(from.size()), outputs_(to.size()), gains_(from.size() * to.size(), 0.0f), identity_(from == to)
{
    // One output means one row, so the index is just the input. Stereo gives 0.5 and 0.5. If no
    // channel counts as heard, the test in the loop also keeps the division by zero from being
    // reached. A lone LowFrequency output takes the general path below, where only a LowFrequency
    // input matches it.
    if (outputs_ == 1 && to[0] != Speaker::LowFrequency) {
        const auto heard = std::count_if(from.begin(), from.end(), [](Speaker s) {
            return s != Speaker::LowFrequency && s != Speaker::Other;
        });
        for (std::size_t in = 0; in < inputs_; ++in) {
            if (from[in] != Speaker::LowFrequency && from[in] != Speaker::Other)
                gains_[in] = 1.0f / static_cast<float>(heard);
        }
        return;
    }
    for (std::size_t in = 0; in < inputs_; ++in) {
        const auto own = std::find(to.begin(), to.end(), from[in]);
        // Two channels marked Other are not taken for the same speaker, so such an input keeps
        // gain 0 here; it gets through only when the layouts are equal and Apply copies.
        if (own != to.end() && from[in] != Speaker::Other) {
            gains_[static_cast<std::size_t>(own - to.begin()) * inputs_ + in] = 1.0f;
            continue;
        }
        float gain = 0.0f;
        for (std::size_t out : Targets(from[in], to, gain))
            gains_[out * inputs_ + in] += gain;
    }
    // A speaker that takes several channels gets them scaled so that, together, they are no louder
    // than one: a downmix never clips what the channels held within full scale.
    for (std::size_t out = 0; out < outputs_; ++out) {
        float* row = gains_.data() + out * inputs_;
        const float sum = std::accumulate(row, row + inputs_, 0.0f);
        // Gains are not negative, so their sum bounds the output. FrontLeft at 1 with FrontCenter
        // and SideLeft at 0.707 each sums to 2.414, and they become about 0.414, 0.293 and 0.293.
        // Rows summing to 1 or less are not raised.
        if (sum > 1.0f)
            std::transform(row, row + inputs_, row, [sum](float gain) { return gain / sum; });
    }
}

void ChannelMix::Apply(const float* in, std::size_t frames, float* out) const
{
    // Equal layouts bypass the matrix, which also keeps channels it would drop or scale.
    if (identity_) {
        std::copy_n(in, frames * inputs_, out);
        return;
    }
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const float* source = in + frame * inputs_;
        float* target = out + frame * outputs_;
        // The buffers must be separate: target[0] is written before the next output reads
        // source[0], so mixing in place would feed mixed samples back in.
        for (std::size_t o = 0; o < outputs_; ++o) {
            float sum = 0.0f;
            for (std::size_t i = 0; i < inputs_; ++i)
                sum += gains_[o * inputs_ + i] * source[i];
            target[o] = sum;
        }
    }
}

} // namespace plat
