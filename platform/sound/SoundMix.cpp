// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/SoundMix.h"

#include "platform/sound/SoundDecoder.h"
#include "platform/sound/SoundReader.h"

#include <algorithm>

namespace plat
{

SoundMix::SoundMix(int channels) : channels_(channels)
{
    finished_.reserve(MostFinished);
}

SoundMix::~SoundMix() = default;

bool SoundMix::CutTo(std::unique_ptr<SoundReader> next, Frames fadeFrames)
{
    const bool heard = current_ && started_;
    if (heard) {
        Finish(fading_);
        fading_ = std::move(current_);
        fadeDone_ = 0;
        fadeLength_ = fadeFrames;
        scratch_.resize(static_cast<std::size_t>(std::max<Frames>(fadeFrames, 0)) *
                        static_cast<std::size_t>(channels_));
    }
    Finish(current_);
    current_ = std::move(next);
    started_ = false;
    ++cuts_;
    return heard;
}

SoundMix::Rendered SoundMix::Render(float* out, Frames count)
{
    const auto width = static_cast<std::size_t>(channels_);
    std::fill_n(out, static_cast<std::size_t>(count) * width, 0.0f);
    Rendered rendered;
    rendered.cut = cuts_;
    const bool hadSound = HasSound();
    const bool wasStarted = started_;
    const Frames currentEnd = RenderCurrent(out, count);
    const Frames fadeEnd = RenderFade(out, count);
    rendered.started = started_ && !wasStarted; // also a sound that ended within the block
    if (hadSound && !HasSound()) {
        rendered.ended = true;
        rendered.endOffset = std::max(currentEnd, fadeEnd);
    }
    return rendered;
}

std::vector<std::unique_ptr<SoundReader>> SoundMix::TakeFinished()
{
    std::vector<std::unique_ptr<SoundReader>> taken;
    taken.reserve(MostFinished);
    taken.swap(finished_);
    return taken;
}

// Kept for TakeFinished(); freed here only past the room made beforehand, which a take after
// every cut leaves unused.
void SoundMix::Finish(std::unique_ptr<SoundReader>& reader)
{
    if (reader && finished_.size() < finished_.capacity())
        finished_.push_back(std::move(reader));
    reader.reset();
}

// The frames of the sound in the mix go into the block; the offset where it ended, once it has.
Frames SoundMix::RenderCurrent(float* out, Frames count)
{
    if (!current_)
        return 0;
    const auto got = static_cast<Frames>(current_->Read(out, static_cast<std::size_t>(count)));
    if (got > 0)
        started_ = true;
    if (current_->Exhausted()) {
        Finish(current_);
        return got;
    }
    return 0;
}

// The continuation of the sound cut off is added, shaped by the fade's falling gain.
Frames SoundMix::RenderFade(float* out, Frames count)
{
    if (!fading_)
        return 0;
    const auto width = static_cast<std::size_t>(channels_);
    const Frames wanted = std::min(count, fadeLength_ - fadeDone_); // scratch_ holds the whole fade
    const auto got = static_cast<Frames>(fading_->Read(scratch_.data(), static_cast<std::size_t>(wanted)));
    for (Frames frame = 0; frame < got; ++frame) {
        const float gain = SoundDecoder::FadeOutGain(static_cast<std::size_t>(fadeDone_ + frame),
                                                     static_cast<std::size_t>(fadeLength_));
        for (std::size_t channel = 0; channel < width; ++channel)
            out[static_cast<std::size_t>(frame) * width + channel] +=
                gain * scratch_[static_cast<std::size_t>(frame) * width + channel];
    }
    // A slow file's frames missing from the fade are silence; the fade moves on all the same.
    fadeDone_ += wanted;
    if (fadeDone_ >= fadeLength_ || (got < wanted && fading_->Exhausted())) {
        Finish(fading_);
        return got < wanted ? got : wanted;
    }
    return 0;
}

} // namespace plat
