// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Small wave fixtures for the sound tests, written with libsndfile at test time.

#include <cmath>
#include <numbers>
#include <sndfile.h>
#include <string>
#include <vector>

namespace tonefiles
{

// Interleaved samples of a sine tone, the same on every channel.
inline std::vector<float> Sine(int rate, int channels, double seconds, double hz, double amplitude = 0.5)
{
    const auto frames = static_cast<std::size_t>(rate * seconds);
    std::vector<float> samples(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto value = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * i / rate));
        for (int c = 0; c < channels; ++c)
            samples[i * channels + c] = value;
    }
    return samples;
}

// Writes `samples` in the given libsndfile format; false when libsndfile refuses.
inline bool Write(const std::string& path, int format, int rate, int channels,
                  const std::vector<float>& samples)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / channels);
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}

inline bool WriteTone(const std::string& path, double hz, double seconds = 0.25, int rate = 44100,
                      int channels = 2, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16)
{
    return Write(path, format, rate, channels, Sine(rate, channels, seconds, hz));
}

// libsndfile's own decode of a file: what a correct player must send out.
inline std::vector<float> Decode(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return {};
    std::vector<float> samples(static_cast<std::size_t>(info.frames) * info.channels);
    const sf_count_t got = sf_readf_float(file, samples.data(), info.frames);
    samples.resize(static_cast<std::size_t>(got) * info.channels);
    sf_close(file);
    return samples;
}

} // namespace tonefiles
