// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

typedef struct sf_private_tag SNDFILE;

namespace plat
{

// A wave file opened for playing: reads the file as it plays, never loading it whole, and hands
// out float samples (interleaved, at the file's own rate and channel count).
//
// Open() opens nothing that can block (the descriptor is opened non-blocking and must be a regular
// file, never a FIFO, device or folder) and reads no more than the header; but the file system
// itself may take its time, so the output opens and reads its sounds on a thread of its own.
class SoundDecoder
{
public:
    // The most a sound server plays. A header that declares more is damaged or beyond any output,
    // and the buffers an output sizes from these figures must stay small.
    static constexpr int MaxChannels = 32;
    static constexpr int MaxSampleRate = 384000;

    // nullptr when the file cannot be found or opened, is not a regular file, is not a wave file
    // (RIFF WAVE, WAVE_FORMAT_EXTENSIBLE, RF64 or Wave64) with an encoding that can be decoded, or
    // declares more channels or a higher rate than the maxima above.
    static std::unique_ptr<SoundDecoder> Open(const std::string& posixPath);
    // The same for a name taken relative to the directory `directoryFd` (or AT_FDCWD).
    static std::unique_ptr<SoundDecoder> Open(int directoryFd, const std::string& path);

    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    // The frames of a stop's fade (SoundOutput::StopFadeMilliseconds) at the sound's rate.
    std::size_t FadeOutFrames() const;
    static std::size_t FadeOutFrames(int sampleRate, int milliseconds);

    // Reads up to `frames` frames into `out` (frames * Channels() floats); 0 at the end of the sound.
    std::size_t Read(float* out, std::size_t frames);

    // Reads the continuation of the sound, at most FadeOutFrames() frames, shaped by a gain falling
    // to silence; after it the sound is over. Used when a sound is cut off or stopped.
    std::size_t ReadFadeOut(float* out, std::size_t maxFrames);

    // The gain of frame `frame` (0-based) of a fade-out `length` frames long.
    static float FadeOutGain(std::size_t frame, std::size_t length);
    // Shapes `count` interleaved frames as the start of a fade-out `length` frames long.
    static void FadeOut(float* frames, std::size_t count, std::size_t length, int channels);

private:
    struct File;
    SoundDecoder(std::unique_ptr<File> file, SNDFILE* sndfile, int sampleRate, int channels,
                 std::uint64_t framesPerByte);
    std::uint64_t FramesTheFileCanStillHold();

    std::unique_ptr<File> file_;
    SNDFILE* sndfile_;
    int sampleRate_;
    int channels_;
    std::uint64_t framesPerByte_;
    std::uint64_t framesRead_ = 0;
    std::uint64_t frameBound_ = 0;
    bool ended_ = false;
};

} // namespace plat
