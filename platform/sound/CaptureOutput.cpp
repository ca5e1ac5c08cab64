// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/CaptureOutput.h"

#include "platform/sound/SoundDecoder.h"

namespace plat
{

// Records sounds in memory: Play starts a record, Pull appends decoded frames to it, and Stop,
// another Play or a short read closes it. While playing_ is set, its record is sounds_.back().
// mutex_ guards both, and EndPlaying expects its caller to hold it.
CaptureOutput::CaptureOutput() = default;
CaptureOutput::~CaptureOutput() = default;

bool CaptureOutput::Play(SoundFile file)
{
    auto sound = file.Open();
    std::lock_guard lock(mutex_);
    // A file that fails to open still ends the current sound, and adds no record.
    if (!sound) {
        EndPlaying(Ending::Stopped);
        return false;
    }
    EndPlaying(Ending::CutOff);
    Sound record;
    record.sampleRate = sound->SampleRate();
    record.channels = sound->Channels();
    sounds_.push_back(std::move(record));
    playing_ = std::move(sound);
    return true;
}

void CaptureOutput::Stop()
{
    std::lock_guard lock(mutex_);
    EndPlaying(Ending::Stopped);
}

// An early end lets the fade of the old sound go out before anything of the next one.
void CaptureOutput::EndPlaying(Ending ending)
{
    if (!playing_)
        return;
    Sound& record = sounds_.back();
    const std::size_t start = record.samples.size();
    // Room for the longest fade is added first, then cut to what came: with 2 channels, 100 frames
    // of room and 60 read, 200 samples are added and 80 removed.
    record.samples.resize(start + playing_->FadeOutFrames() * record.channels);
    const std::size_t faded = playing_->ReadFadeOut(record.samples.data() + start, playing_->FadeOutFrames());
    record.samples.resize(start + faded * record.channels);
    record.fadeOutFrames = faded;
    record.ending = ending;
    playing_.reset();
}

std::size_t CaptureOutput::Pull(std::size_t frames)
{
    std::lock_guard lock(mutex_);
    if (!playing_)
        return 0;
    Sound& record = sounds_.back();
    const std::size_t start = record.samples.size();
    record.samples.resize(start + frames * record.channels);
    const std::size_t got = playing_->Read(record.samples.data() + start, frames);
    record.samples.resize(start + got * record.channels);
    // Only a short read marks the end. If two pulls of 100 exactly drain a 200-frame sound, it
    // still counts as playing until a third gets 0.
    if (got < frames) {
        record.ending = Ending::PlayedOut;
        playing_.reset();
    }
    return got;
}

void CaptureOutput::PullToEnd()
{
    while (Pull(4096) == 4096) {
    }
}

bool CaptureOutput::Playing() const
{
    std::lock_guard lock(mutex_);
    return playing_ != nullptr;
}

std::vector<CaptureOutput::Sound> CaptureOutput::Sounds() const
{
    std::lock_guard lock(mutex_);
    return sounds_;
}

} // namespace plat
