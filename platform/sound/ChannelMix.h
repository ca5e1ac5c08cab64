// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/OutputFormat.h"

#include <cstddef>
#include <vector>

namespace plat
{

// Maps the channels of a sound onto the speakers of the output, with the usual up- and down-mix:
// a channel goes to the speaker of its own position; a mono sound to the front pair; everything to
// a mono output as the average of the channels; a channel whose speaker the output lacks to the
// nearest speakers of its side at -3 dB (a centre to the left and right pair); the low-frequency
// channel only to a speaker of its own. A speaker that takes several channels takes them scaled to
// a sum of gains of one, so a downmix never clips. Speakers the sound has nothing for stay silent.
class ChannelMix
{
public:
    ChannelMix(const std::vector<Speaker>& from, const std::vector<Speaker>& to);

    // The gain of input channel `in` in output channel `out`.
    float Gain(std::size_t out, std::size_t in) const { return gains_[out * inputs_ + in]; }
    bool Identity() const { return identity_; }

    // Mixes `frames` interleaved frames of the input into `out` (frames times the output's channels).
    void Apply(const float* in, std::size_t frames, float* out) const;

private:
    std::size_t inputs_;
    std::size_t outputs_;
    std::vector<float> gains_; // outputs_ rows of inputs_
    bool identity_;
};

} // namespace plat
