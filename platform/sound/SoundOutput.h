#pragma once

#include <memory>

namespace plat
{

class SoundDecoder;

// Where the sounds of the program go: one sound at a time, played in the background.
//
// State table, for every implementation:
//   silent   --Play(s)-->  playing s
//   playing  --Play(s)-->  the old sound fades out (at most SoundDecoder::FadeOutMilliseconds) and ends,
//                          then s is heard; the two never overlap
//   playing  --Stop()-->   the sound fades out and ends
//   silent   --Stop()-->   silent, nothing happens
//   playing  --its end-->  silent
//
// Play() and Stop() return at once; they never wait for the sound, the device or the sound server.
// When the sound cannot be played (no server, a server that does not answer), it is dropped silently.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;

    virtual void Play(std::unique_ptr<SoundDecoder> sound) = 0;
    virtual void Stop() = 0;

    // The one output every request goes to. Unless one was installed, the first call creates the
    // PulseAudio output, which the program always uses.
    static std::shared_ptr<SoundOutput> Current();

    // Replaces the output (tests install a capture output); nullptr goes back to the default.
    static void Install(std::shared_ptr<SoundOutput> output);
};

} // namespace plat
