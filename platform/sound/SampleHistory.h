// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat
{

// The most recent frames sent to the server, by their position in the stream, so that a sound cut
// off in the middle of the server's buffer can be faded from exactly the frames that are there.
class SampleHistory
{
public:
    SampleHistory(int channels, std::size_t capacityFrames);

    void Append(const float* frames, std::size_t count);
    // Position just after the last frame appended.
    std::int64_t End() const { return end_; }
    // The first frame still held.
    std::int64_t Oldest() const;
    // Forgets the frames from `position` on, as they are about to be written over; what is appended
    // next lands at `position`.
    void RewindTo(std::int64_t position);
    // Copies frames [from, from + count) into `out`; false when they are not all still held.
    bool Copy(std::int64_t from, std::size_t count, float* out) const;

private:
    int channels_;
    std::size_t capacity_;
    std::vector<float> ring_;
    std::int64_t end_ = 0;
    std::int64_t oldest_ = 0; // none before it is held, even where the ring still has room
};

} // namespace plat
