// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/EngineOutput.h"

namespace plat
{

// The output the program uses: a PipeWire client, over PipeWire's own protocol, with its own
// thread, where PipeWire is the sound server; elsewhere (no PipeWire, one that runs for video only
// and has no sink, or a PulseAudio server named in PULSE_SERVER) it hands every request to a
// PulseAudioOutput. Play() and Stop() only post the request to that thread and return; each sound
// is opened and decoded ahead on a reader thread of its own (see SoundReader), converted there to
// the stream's format.
//
// All sounds go through one stream in the graph's rate and the default sink's speakers, which the
// graph asks for block by block (see PipeWireStream): a sound, after another or after silence while
// the stream is kept, goes into the next block the graph takes, over the old sound's fade. So the
// server never holds two of ours, and a new stream, which takes the server tens of milliseconds,
// is only needed after IdleMilliseconds of silence.
//
// No server: the sound is dropped silently at once. A server that takes the connection but does not
// answer within ConnectTimeoutMilliseconds, or that hung after it and does not take the new sound
// within that time: the sound is dropped then, and its stream given up, so it is not heard when
// the server wakes up. A later request connects again, so sound comes back with the server.
class PipeWireOutput : public EngineOutput
{
public:
    PipeWireOutput();

private:
    class Engine;
};

} // namespace plat
