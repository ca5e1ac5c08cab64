// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/FormatConverter.h"

#include <soxr.h>

namespace plat
{

// Mixes each piece onto the output's speakers before resampling, so the resampler is made for the
// output's channel count, not the sound's. At equal rates there is no resampler, and the mix is
// written straight behind what the caller's vector holds. Otherwise the resampler carries state
// from one piece to the next, so pieces must come in order and Finish() after the last.
FormatConverter::FormatConverter(int sampleRate, int channels, const OutputFormat& output)
    : mix_(OutputFormat::WaveSpeakers(channels), output.speakers),
      outChannels_(static_cast<std::size_t>(output.Channels())),
      ratio_(static_cast<double>(output.sampleRate) / sampleRate),
      needsResampler_(sampleRate != output.sampleRate)
{
    if (!needsResampler_)
        return;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    resampler_ = soxr_create(sampleRate, output.sampleRate, static_cast<unsigned>(outChannels_), &error, &io,
                             &quality, &runtime);
    if (error)
        resampler_ = nullptr;
}

FormatConverter::~FormatConverter()
{
    if (resampler_)
        soxr_delete(resampler_);
}

bool FormatConverter::Usable() const
{
    // A null resampler matters only when the rates differ.
    return !needsResampler_ || resampler_;
}

void FormatConverter::Convert(const float* in, std::size_t frames, std::vector<float>& out)
{
    if (!Usable() || frames == 0)
        return;
    if (!needsResampler_) {
        const std::size_t at = out.size();
        out.resize(at + frames * outChannels_);
        mix_.Apply(in, frames, out.data() + at);
        return;
    }
    // A member, so that its memory is reused from piece to piece.
    mixed_.resize(frames * outChannels_);
    mix_.Apply(in, frames, mixed_.data());
    Resample(mixed_.data(), frames, out);
}

void FormatConverter::Finish(std::vector<float>& out)
{
    if (resampler_)
        Resample(nullptr, 0, out);
}

// Everything given is taken in one call when the output has room for it; at the end (no input),
// the resampler is drained until it has nothing more.
void FormatConverter::Resample(const float* in, std::size_t frames, std::vector<float>& out)
{
    // In frames, with 1024 spare for what the resampler held back from earlier pieces: 1000 frames
    // at a ratio of 2 get 3024. While draining, frames is 0 and each round offers 1024.
    const std::size_t room = static_cast<std::size_t>(static_cast<double>(frames) * ratio_) + 1024;
    for (;;) {
        const std::size_t at = out.size();
        out.resize(at + room * outChannels_);
        std::size_t taken = 0;
        std::size_t made = 0;
        soxr_process(resampler_, in, frames, &taken, out.data() + at, room, &made);
        // Cuts off the unused room, so that the next round or piece follows without a gap.
        out.resize(at + made * outChannels_);
        in = in ? in + taken * outChannels_ : nullptr;
        frames -= taken;
        if (in ? frames == 0 : made == 0)
            return;
    }
}

} // namespace plat
