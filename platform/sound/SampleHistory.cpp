// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/SampleHistory.h"

#include <algorithm>

namespace plat
{

// Keeps interleaved float frames in a ring where the frame at stream position p sits in slot p %
// capacity, so no separate read or write index is needed. Appending moves the end on, and copying
// looks slots up by the same rule. The capacity is at least 1, which keeps that modulo from
// dividing by zero.
SampleHistory::SampleHistory(int channels, std::size_t capacityFrames)
    : channels_(channels), capacity_(std::max<std::size_t>(capacityFrames, 1)), ring_(capacity_ * channels)
{
}

void SampleHistory::Append(const float* frames, std::size_t count)
{
    // Only the last `capacity_` frames can be kept.
    if (count > capacity_) {
        // The end moves past the skipped frames too, so the kept ones retain their stream
        // positions: with capacity 4, end 10 and 6 frames, 10 and 11 are skipped and 12 to 15 fill
        // slots 0 to 3.
        frames += (count - capacity_) * channels_;
        end_ += static_cast<std::int64_t>(count - capacity_);
        count = capacity_;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t slot = static_cast<std::size_t>(end_ % static_cast<std::int64_t>(capacity_));
        std::copy_n(frames + i * channels_, channels_,
                    ring_.begin() + static_cast<std::ptrdiff_t>(slot * channels_));
        ++end_;
    }
}

std::int64_t SampleHistory::Oldest() const
{
    return std::max<std::int64_t>(oldest_, end_ - static_cast<std::int64_t>(capacity_));
}

// Beyond the current end nothing was sent: the frames up to `position` are a gap, never held.
void SampleHistory::RewindTo(std::int64_t position)
{
    // Both tests need the end as it was before the move, so end_ is set last.
    if (position < Oldest() || position > end_)
        oldest_ = position;
    end_ = position;
}

bool SampleHistory::Copy(std::int64_t from, std::size_t count, float* out) const
{
    // The whole range is checked before anything is copied, so on false `out` is untouched.
    if (from < Oldest() || from + static_cast<std::int64_t>(count) > end_)
        return false;
    // Goes frame by frame because the range may wrap past the ring's last slot.
    for (std::size_t i = 0; i < count; ++i) {
        const auto slot = static_cast<std::size_t>((from + static_cast<std::int64_t>(i)) %
                                                   static_cast<std::int64_t>(capacity_));
        std::copy_n(ring_.begin() + static_cast<std::ptrdiff_t>(slot * channels_), channels_,
                    out + i * channels_);
    }
    return true;
}

} // namespace plat
