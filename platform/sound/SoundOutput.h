// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/SoundFile.h"

#include <functional>
#include <memory>

namespace plat
{

// Where the sounds of the program go: one sound at a time, played in the background.
//
// State table, for every implementation:
//   silent   --Play(s)-->  playing s, from its first frame
//   playing  --Play(s)-->  the old sound fades out (at most CutFadeMilliseconds) and ends;
//                          s is heard from its first frame, as soon as it would be from silence (an
//                          output may have s wait for the fade where it cannot mix the two): the two
//                          overlap at most within that fade, never after it
//   playing  --Stop()-->   the sound fades out (at most StopFadeMilliseconds) and ends
//   silent   --Stop()-->   silent, nothing happens
//   playing  --its end-->  silent
// A file that cannot be opened or decoded plays nothing and ends the sound before, as a stop does.
//
// Play() and Stop() return at once; they never wait for the sound, the file system, the device or
// the sound server. A file that is slow to read is heard when it has been read, unless a newer
// request came first: then it is given up and never heard. When the sound cannot be played (no
// server, a server that does not answer), it is dropped silently.
class SoundOutput
{
public:
    // How long a sound fades out when it is stopped, and when the next one cuts it off, so that
    // neither clicks. The two are one length today; an output takes each from here.
    static constexpr int StopFadeMilliseconds = 5;
    static constexpr int CutFadeMilliseconds = 5;
    // How long an output waits for a server that takes the connection but does not answer: also
    // the wait of a sound for the server, and for a new stream to be ready.
    static constexpr int ConnectTimeoutMilliseconds = 1000;
    // How long the stream is kept playing silence after the last sound. Both PulseAudio and PipeWire
    // suspend an idle sink after 5 s of their own; a stream kept longer would hold the device open
    // against the desktop's setting, and one let go sooner would make a start after a short pause
    // pay for a new stream.
    static constexpr int IdleMilliseconds = 5000;
    // How long the old sound plays on while the next one's file is being opened, before it fades
    // out anyway; a file that takes longer (a slow share) is heard when it comes.
    static constexpr int ReaderGraceMilliseconds = 15;
    // The longest an output waits to hear a sound's end, whatever the server says of its delay.
    static constexpr int LongestEndWaitMilliseconds = 2500;

    // What happened to a sound, reported on the output's thread (for tests and benchmarks).
    enum class Event {
        Started,   // the server began to play it
        Ended,     // it is over: the next sound took its place in the stream, it was heard to its end (played
                   // out, or faded out after a stop), or its stream is gone (lost with the server, or given
                   // up on a server that hung); also a sound that only waited for the server in a stream
                   // with nothing else in it
        Dropped,   // it never got into a stream: its file could not be played, no server, a server that did
                   // not answer, or replaced while waiting for the sound before to end
        Underflow, // the server ran out of data while playing it (a gap was heard; the machine was too busy)
    };
    using EventHook = std::function<void(Event)>;

    virtual ~SoundOutput() = default;

    // False when the output found at once that the file cannot be played (an output that opens
    // files on the caller's thread); true when the sound was taken, to be opened and played in
    // the background.
    virtual bool Play(SoundFile file) = 0;
    virtual void Stop() = 0;
    // What happens to each sound is reported to `hook` from now on, on an output's thread; the hook
    // must not call back into the output. An output with nothing to report ignores it.
    virtual void SetEventHook(EventHook /*hook*/) {}

    // The one output every request goes to. Unless one was installed, the first call creates the
    // server's output, which the program always uses: PipeWire's where PipeWire plays sound, and
    // PulseAudio's elsewhere (see PipeWireOutput).
    static std::shared_ptr<SoundOutput> Current();

    // Replaces the output (tests install a capture output); nullptr goes back to the default.
    static void Install(std::shared_ptr<SoundOutput> output);
};

} // namespace plat
