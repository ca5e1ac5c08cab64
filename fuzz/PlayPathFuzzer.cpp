// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target for the play path: the input is taken as the bytes of a file named to the play
// request. It is opened by path, decoded and streamed the way the sound output does it (reads in
// the chunk sizes a sound server asks for, each chunk kept in the history that a cut-off fades from,
// then a cut-off with its fade), twice: once cut off early, once played to its end. Whatever the
// bytes, this must end in sound or silence, never a crash, a hang or a buffer sized from a header.
#include "platform/sound/SampleHistory.h"
#include "platform/sound/SoundDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace
{

// A decoder that accepted more would have the output size its buffers from an absurd header.
constexpr int MaxChannels = plat::SoundDecoder::MaxChannels;
constexpr int MaxSampleRate = plat::SoundDecoder::MaxSampleRate;
// The history the output keeps for cut-offs (four of its 50 ms buffers), and chunk sizes it reads in.
constexpr int HistoryMilliseconds = 200;
constexpr std::size_t ChunkFrames[] = {1, 441, 4096};

// The input lives in a memory file, opened again by path for every run like a file on disk.
int inputFd = -1;
std::string inputPath;

bool WriteInput(const std::uint8_t* data, std::size_t size)
{
    if (::ftruncate(inputFd, 0) != 0)
        return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t wrote = ::pwrite(inputFd, data + done, size - done, static_cast<off_t>(done));
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "play path fault: %s\n", what);
        std::abort();
    }
}

// Streams the sound: reads chunk after chunk into the history until the end or until `cutAfter`
// frames have gone out, then (if not at the end) cuts it off with its fade.
void Stream(plat::SoundDecoder& sound, std::size_t cutAfter)
{
    const int channels = sound.Channels();
    plat::SampleHistory history(channels,
                                static_cast<std::size_t>(sound.SampleRate()) * HistoryMilliseconds / 1000);
    std::vector<float> buffer(ChunkFrames[2] * static_cast<std::size_t>(channels));
    std::size_t played = 0;
    for (std::size_t turn = 0; played < cutAfter; ++turn) {
        const std::size_t frames = ChunkFrames[turn % std::size(ChunkFrames)];
        const std::size_t got = sound.Read(buffer.data(), frames);
        Check(got <= frames, "Read returned more frames than asked for");
        if (got == 0)
            return;
        history.Append(buffer.data(), got);
        played += got;
    }

    const std::size_t fadeFrames = sound.FadeOutFrames();
    Check(fadeFrames >= 1 && fadeFrames <= static_cast<std::size_t>(MaxSampleRate),
          "fade length out of range");
    std::vector<float> fade(fadeFrames * static_cast<std::size_t>(channels));
    // The fade is shaped from the frames last sent, as a cut-off inside the server's buffer does.
    if (history.End() >= static_cast<std::int64_t>(fadeFrames))
        history.Copy(history.End() - static_cast<std::int64_t>(fadeFrames), fadeFrames, fade.data());
    const std::size_t got = sound.ReadFadeOut(fade.data(), fadeFrames);
    Check(got <= fadeFrames, "fade-out returned more frames than asked for");
    Check(sound.Read(buffer.data(), 1) == 0, "the sound goes on after its fade-out");
}

void Play(std::size_t cutAfter)
{
    auto sound = plat::SoundDecoder::Open(inputPath);
    if (!sound)
        return; // silence
    Check(sound->Channels() >= 1 && sound->Channels() <= MaxChannels, "channel count out of range");
    Check(sound->SampleRate() >= 1 && sound->SampleRate() <= MaxSampleRate, "sample rate out of range");
    Stream(*sound, cutAfter);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    inputFd = ::memfd_create("play-path-input", MFD_CLOEXEC);
    if (inputFd < 0) {
        std::perror("memfd_create");
        std::exit(1);
    }
    inputPath = "/proc/self/fd/" + std::to_string(inputFd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!WriteInput(data, size))
        return 0;
    Play(500);                          // cut off early, as a selection change does
    Play(static_cast<std::size_t>(-1)); // played to the end
    return 0;
}
