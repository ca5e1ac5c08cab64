// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/OutputFormat.h"
#include "platform/sound/SoundFile.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace plat
{

// Opens one sound and decodes it ahead of the output, on a thread of its own, into a buffer of
// about half a second; so the output's thread never waits for the file system, however slow it is.
//
// A reader made for the output converts the sound to the output's format on that thread (see
// FormatConverter): it opens the file at once, and decodes once it has been told the format,
// which the output may only learn from the server meanwhile. A reader made without one hands out
// the file's own frames.
//
// The reader tells of its progress through `wake`, called on its own thread: once when the file is
// open (and again when its first frames are decoded, for a reader that had to wait for the format),
// or it could not be played; and again when frames arrive after Read() found none. A reader that
// is destroyed gives its sound up at once: its thread ends by itself, and one stuck in a read of a
// file system that stalls ends when the kernel lets go of it, touching nothing but what it owns.
class SoundReader
{
public:
    enum class State {
        Opening, // the file is being opened
        Opened,  // open, and waiting to be told the output's format
        Ready,   // frames are being decoded
        Failed,  // it cannot be played
    };
    enum class Conversion { None, ToOutputFormat };

    SoundReader(SoundFile file, std::function<void()> wake, Conversion conversion = Conversion::None);
    ~SoundReader();
    SoundReader(const SoundReader&) = delete;
    SoundReader& operator=(const SoundReader&) = delete;

    // For a reader that converts, the format to convert to; only the first call counts.
    void SetOutputFormat(const OutputFormat& format);

    State Progress() const;
    // Once Ready: the rate and channel count of the frames handed out.
    int SampleRate() const;
    int Channels() const;
    bool SameFormatAs(int sampleRate, int channels) const;
    // The output format it converts to: the one it was told.
    bool ConvertsTo(const OutputFormat& format) const;

    // Takes up to `frames` frames of what is decoded now, never waiting; fewer (or none) while the
    // file is slow, or at its end.
    std::size_t Read(float* out, std::size_t frames);
    // Everything was decoded and taken: the sound is over.
    bool Exhausted() const;

private:
    struct Shared;
    static void ReadAhead(const std::shared_ptr<Shared>& shared, const SoundFile& file);

    std::shared_ptr<Shared> shared_;
};

} // namespace plat
