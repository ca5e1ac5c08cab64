// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/ChannelMix.h"
#include "platform/sound/OutputFormat.h"

#include <cstddef>
#include <memory>
#include <vector>

struct soxr;

namespace plat
{

// Turns a sound's frames into the output's format: its channels mixed onto the output's speakers,
// then resampled to the output's rate by libsoxr (high quality), when the rates differ. The sound
// goes through in pieces; Finish() hands out what the resampler still holds at the end.
class FormatConverter
{
public:
    FormatConverter(int sampleRate, int channels, const OutputFormat& output);
    ~FormatConverter();
    FormatConverter(const FormatConverter&) = delete;
    FormatConverter& operator=(const FormatConverter&) = delete;

    // False when the resampler could not be made; nothing is converted then.
    bool Usable() const;
    // Appends the converted form of `frames` interleaved frames to `out`.
    void Convert(const float* in, std::size_t frames, std::vector<float>& out);
    // Appends the last frames, after the sound's end.
    void Finish(std::vector<float>& out);

private:
    void Resample(const float* in, std::size_t frames, std::vector<float>& out);

    ChannelMix mix_;
    std::size_t outChannels_;
    double ratio_;
    soxr* resampler_ = nullptr;
    bool needsResampler_;
    std::vector<float> mixed_;
};

} // namespace plat
