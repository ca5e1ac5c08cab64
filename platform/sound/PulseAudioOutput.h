// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/SoundOutput.h"

#include <functional>
#include <memory>
#include <thread>

namespace plat
{

// The output the program uses: a PulseAudio client (served by PulseAudio or PipeWire) with its own
// thread. Play() and Stop() only post the request to that thread and return; each sound is opened
// and decoded ahead on a reader thread of its own (see SoundReader), so neither the program nor the
// output's thread ever waits for a file. The output's thread connects to the server when a sound
// needs it (never starting a server of its own) and streams the sound at the file's own rate and
// channel count, keeping the server's buffer to a few tens of milliseconds. A sound that follows
// one of the same format is cut into the same stream, where the listener is: it is heard as soon as
// a sound started from silence would be. One of another format gets a new stream once the old
// one's fade has been heard, so the server never holds two of ours.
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

    // What happened to a sound, reported on the output's thread (for tests and benchmarks).
    enum class Event {
        Started,   // the server began to play it
        Ended,     // it is over: the next sound took its place in the stream, or its stream is gone (played
                   // out, faded out after a stop, lost with the server, or given up on a server that hung)
        Dropped,   // it never got a stream: its file could not be played, no server, a server that did not
                   // answer, or replaced while waiting
        Underflow, // the server ran out of data while playing it (a gap was heard; the machine was too busy)
    };
    using EventHook = std::function<void(Event)>;

    PulseAudioOutput();
    // Ends the thread without waiting for the sound or the server; safe at process exit while a
    // sound plays.
    ~PulseAudioOutput() override;
    PulseAudioOutput(const PulseAudioOutput&) = delete;
    PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;

    bool Play(SoundFile file) override;
    void Stop() override;

    // The hook runs on the output's thread and must not call back into the output.
    void SetEventHook(EventHook hook);

private:
    class Engine;
    std::shared_ptr<Engine> engine_;
    std::thread thread_;
};

} // namespace plat
