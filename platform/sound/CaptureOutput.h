// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/SoundOutput.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace plat
{

// An output for tests: it plays into memory instead of a device. The test acts as the device and
// takes frames with Pull(); a requested file is opened at once, on the requesting thread; every sound that
// went out is kept with the frames taken from it and how it ended, so a test can check what was heard, in
// which order, and how each sound ended.
class CaptureOutput : public SoundOutput
{
public:
    enum class Ending { StillPlaying, PlayedOut, CutOff, Stopped };

    struct Sound {
        int sampleRate = 0;
        int channels = 0;
        std::vector<float> samples; // interleaved, everything that went out, the fade included
        std::size_t fadeOutFrames =
            0; // the last frames of `samples` that are the fade, if it was ended early
        Ending ending = Ending::StillPlaying;

        std::size_t Frames() const { return channels ? samples.size() / channels : 0; }
    };

    CaptureOutput();
    ~CaptureOutput() override;

    bool Play(SoundFile file) override;
    void Stop() override;

    // The device takes up to `frames` frames of the sound playing; returns how many it got.
    std::size_t Pull(std::size_t frames);
    // The device takes the sound playing to its end.
    void PullToEnd();

    bool Playing() const;
    std::vector<Sound> Sounds() const;

private:
    void EndPlaying(Ending ending);

    mutable std::mutex mutex_;
    std::unique_ptr<SoundDecoder> playing_;
    std::vector<Sound> sounds_;
};

} // namespace plat
