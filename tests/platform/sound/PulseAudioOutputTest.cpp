// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The PulseAudio output against a real, private server with a null sink: what reaches the sink is
// recorded from its monitor and checked for the right tone, clean ends and silence.
#include "platform/sound/PulseAudioOutput.h"

#include "platform/sound/PlaySound.h"
#include "support/ServerOutputFixture.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace plat;
using namespace std::chrono_literals;

namespace
{

// On the server the environment names (TONKARO_SOUND_SERVER), PulseAudio unless it says otherwise.
class PulseAudioOutputTest : public ServerOutputFixture
{
protected:
    PulseAudioOutputTest()
        : ServerOutputFixture([] { return std::make_shared<PulseAudioOutput>(); },
                              "pulseaudio, pactl or parec not installed")
    {
    }
};

TEST_F(PulseAudioOutputTest, ATonePlaysWholeAtItsFrequencyWithoutClicks)
{
    ATonePlaysWholeAtItsFrequencyWithoutClicks();
}

// The old sound fades out and its stream is gone before the new one starts; the cut is heard within
// a few tens of milliseconds.
TEST_F(PulseAudioOutputTest, ACutOffIsQuickCleanAndNeverOverlapsTheNextSound)
{
    ACutOffIsQuickCleanAndNeverOverlapsTheNextSound();
}

// The next sound is heard whole, from its first frame: in the stream of the old one when the
// format is the same, in a new stream once the old one's fade was heard when it is not; either way
// the server never holds two of ours.
TEST_F(PulseAudioOutputTest, ACutToEitherFormatIsHeardWholeWithOneStreamAtATime)
{
    ACutToEitherFormatIsHeardWholeWithOneStreamAtATime();
}

TEST_F(PulseAudioOutputTest, StopEndsTheSoundAtOnceWithoutAClickAndSilenceFollows)
{
    StopEndsTheSoundAtOnceWithoutAClickAndSilenceFollows();
}

// A server that dies takes the sound with it, requests made while it is gone return at once and
// are dropped, and once it is back the next request is heard again.
TEST_F(PulseAudioOutputTest, TheServerGoingAwayNeitherHangsNorSilencesLaterSounds)
{
    TheServerGoingAwayNeitherHangsNorSilencesLaterSounds();
}

// The program ends with a sound playing and sends no stop: the output made for the first request
// is destroyed with the other statics at exit, and that must neither hang nor crash, with the
// server there, hung (holding streams the output let go before the server answered them) or gone.
TEST_F(PulseAudioOutputTest, LeavingTheProgramWhileASoundPlaysNeitherHangsNorCrashes)
{
    LeavingTheProgramWhileASoundPlaysNeitherHangsNorCrashes();
}

// A server that takes the connection but never answers: the request still returns at once, the
// sound is given up within the connection deadline, and once a working server is named again the
// next request is heard.
TEST_F(PulseAudioOutputTest, AServerThatDoesNotAnswerIsGivenUpAndTheNextWorkingOneHeard)
{
    const std::string tone = Tone(660, 0.4);
    const std::string socketPath = dir_.filePath("mute-server").toStdString();
    const int mute = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(mute, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(mute, 4), 0);
    const std::string working = std::getenv("PULSE_SERVER");

    setenv("PULSE_SERVER", ("unix:" + socketPath).c_str(), 1);
    const auto request = Clock::now();
    EXPECT_EQ(PlayReturnedInTime(tone), std::optional(true)) << "the request waited for the server";
    const auto dropped = log_.WaitFor(Event::Dropped, 1);
    ASSERT_TRUE(dropped);
    EXPECT_GE(*dropped, request + ConnectTimeout);
    EXPECT_LE(*dropped, request + GivenUpBy);

    setenv("PULSE_SERVER", working.c_str(), 1);
    ASSERT_TRUE(server_.StartRecording());
    PlaySoundA(tone.c_str(), nullptr, Play);
    ASSERT_TRUE(log_.WaitFor(Event::Ended, 1));
    std::this_thread::sleep_for(150ms);
    EXPECT_NEAR(server_.StopRecording().DominantFrequency(), 660, 3);
    ::close(mute);
}

// A server that hangs with the connection made: it answers nothing about new streams. Requests
// still return at once; the sounds asked for meanwhile are given up within the connection deadline
// and are not heard when the server comes back, and no stream of theirs stays on the server (one
// cut off before the server answered its creation cannot simply be disconnected).
TEST_F(PulseAudioOutputTest, AHungServerNeitherPlaysLateSoundsNorKeepsTheirStreams)
{
    AHungServerNeitherPlaysLateSoundsNorKeepsTheirStreams();
}

// A server that hangs while a sound plays: the cut-off of that sound cannot reach it, so a new
// request waits for its turn; it is given up within the connection deadline and not heard when the
// server comes back, and the old sound ends then.
TEST_F(PulseAudioOutputTest, ASoundAskedForWhileTheServerHangsMidSoundIsNotHeardLate)
{
    const std::string low = Tone(440, 3.0);
    const std::string high = Tone(880, 0.4);
    PlaySoundA(low.c_str(), nullptr, Play);
    ASSERT_TRUE(log_.WaitFor(Event::Started, 1));

    server_.Freeze();
    const auto request = Clock::now();
    EXPECT_EQ(PlayReturnedInTime(high), std::optional(true)) << "the request waited for the hung server";
    const auto dropped = log_.WaitFor(Event::Dropped, 1);
    ASSERT_TRUE(dropped) << "the sound waits for the hung server";
    EXPECT_LE(*dropped, request + GivenUpBy);

    server_.Thaw();
    ASSERT_TRUE(server_.StartRecording());
    ASSERT_TRUE(log_.WaitFor(Event::Ended, 1));
    std::this_thread::sleep_for(500ms);
    const Recording heard = server_.StopRecording();
    EXPECT_EQ(log_.Events(), (std::vector{Event::Started, Event::Dropped, Event::Ended}));
    EXPECT_LT(heard.AudibleFrames() / 44100.0, 0.2);
    EXPECT_EQ(StreamsLeft(), 0);
}

// Holding an arrow key down through a list: a request every few milliseconds, each cutting off the
// one before, most of them before their stream is even ready. Every sound that started ends before
// the next starts, and the last one plays whole.
TEST_F(PulseAudioOutputTest, RequestsInQuickSuccessionNeverOverlapAndTheLastPlaysWhole)
{
    RequestsInQuickSuccessionNeverOverlapAndTheLastPlaysWhole();
}

// A sound cut off while the server is still creating its stream: a stream in that state cannot be
// disconnected yet, so it must go once it is ready, and before the next sound gets a stream. The
// server never holds two of ours, not even for a moment, and none is left behind, where it would
// stay for the life of the program, silent, with its buffers on both sides.
TEST_F(PulseAudioOutputTest, StreamsCutOffWhileBeingCreatedAreNeverTwoOnTheServerNorLeftThere)
{
    StreamsCutOffWhileBeingCreatedAreNeverTwoOnTheServerNorLeftThere();
}

// No server when the program makes its first request: the request returns at once and is dropped,
// nothing is reported, and once a server is there the next request is heard.
TEST_F(PulseAudioOutputTest, NoServerAtTheFirstRequestNeitherHangsNorSilencesLaterSounds)
{
    NoServerAtTheFirstRequestNeitherHangsNorSilencesLaterSounds();
}

} // namespace
