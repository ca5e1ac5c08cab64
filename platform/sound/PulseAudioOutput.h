// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/EngineOutput.h"

namespace plat
{

// The output the program uses: a PulseAudio client (served by PulseAudio or PipeWire) with its own
// thread. Play() and Stop() only post the request to that thread and return; each sound is opened
// and decoded ahead on a reader thread of its own (see SoundReader), so neither the program nor the
// output's thread ever waits for a file. The output's thread connects to the server when a sound
// needs it (never starting a server of its own) and plays every sound through one stream in the
// sink's own rate and speakers, each converted on its reader's thread, keeping the server's buffer
// to a few tens of milliseconds. A sound that follows another, whatever the formats, is cut into
// that stream just past what the server has taken, and so is one that follows silence while the
// stream is kept: the server never holds two of ours, and a new stream, which a server may take
// tens of milliseconds to make, is only needed after IdleMilliseconds of silence.
//
// No server: the sound is dropped silently at once. A server that takes the connection but does not
// answer within ConnectTimeoutMilliseconds, or that hung after it and neither ends the sound before
// within that time nor sets up the new sound's stream: the sound is dropped then (the request
// itself has long returned), and is not heard when the server wakes up; the deadline is generous
// enough for a first connection on a slow machine. A later request connects again, so sound comes
// back with the server.
class PulseAudioOutput : public EngineOutput
{
public:
    PulseAudioOutput();

private:
    class Engine;
};

} // namespace plat
