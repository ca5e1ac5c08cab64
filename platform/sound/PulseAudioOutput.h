#pragma once

#include "platform/sound/SoundOutput.h"

#include <functional>
#include <memory>
#include <thread>

namespace plat
{

// The output the program uses: a PulseAudio client (served by PulseAudio or PipeWire) with its own
// thread. Play() and Stop() only post the request to that thread and return; the thread connects to
// the server when a sound needs it (never starting a server of its own), streams the sound at the
// file's own rate and channel count, decoding as the server asks for data, and keeps the server's
// buffer to a few tens of milliseconds so that a cut-off is quick.
//
// No server: the sound is dropped silently at once. A server that takes the connection but does not
// answer within ConnectTimeoutMilliseconds, or that hung after it and neither ends the sound before
// within that time nor sets up the new sound's stream: the sound is dropped then (the request
// itself has long returned), and is not heard when the server wakes up; the deadline is generous
// enough for a first connection on a slow machine. A later request connects again, so sound comes
// back with the server.
class PulseAudioOutput : public SoundOutput
{
public:
    static constexpr int ConnectTimeoutMilliseconds = 1000;
    static constexpr int BufferMilliseconds = 50;

    // What happened to a sound, reported on the output's thread (for tests and benchmarks).
    enum class Event {
        Started, // the server began to play it
        Ended,   // its stream is gone: played out, faded out after a cut-off or stop, lost with the server,
                 // or given up on a server that hung
        Dropped, // it never got a stream: no server, a server that did not answer, or replaced while waiting
        Underflow, // the server ran out of data while playing it (a gap was heard; the machine was too busy)
    };
    using EventHook = std::function<void(Event)>;

    PulseAudioOutput();
    // Ends the thread without waiting for the sound or the server; safe at process exit while a
    // sound plays.
    ~PulseAudioOutput() override;
    PulseAudioOutput(const PulseAudioOutput&) = delete;
    PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;

    void Play(std::unique_ptr<SoundDecoder> sound) override;
    void Stop() override;

    // The hook runs on the output's thread and must not call back into the output.
    void SetEventHook(EventHook hook);

private:
    class Engine;
    std::shared_ptr<Engine> engine_;
    std::thread thread_;
};

} // namespace plat
