// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/SoundFile.h"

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

    virtual ~SoundOutput() = default;

    // False when the output found at once that the file cannot be played (an output that opens
    // files on the caller's thread); true when the sound was taken, to be opened and played in
    // the background.
    virtual bool Play(SoundFile file) = 0;
    virtual void Stop() = 0;

    // The one output every request goes to. Unless one was installed, the first call creates the
    // PulseAudio output, which the program always uses.
    static std::shared_ptr<SoundOutput> Current();

    // Replaces the output (tests install a capture output); nullptr goes back to the default.
    static void Install(std::shared_ptr<SoundOutput> output);
};

} // namespace plat
