// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The PipeWire output against a real, private PipeWire with a null sink, found as on a desktop
// through its runtime folder (PULSE_SERVER names nothing), so that it plays over PipeWire's own
// protocol: what reaches the sink is recorded from its monitor through pipewire-pulse and checked
// for the right tone, clean ends and silence. PipeWire never rewinds, so the monitor carries what
// is played, frame by frame.
#include "platform/sound/PipeWireOutput.h"

#include "platform/sound/PlaySound.h"
#include "support/ServerOutputFixture.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace plat;
using Event = SoundOutput::Event;
using namespace std::chrono_literals;

namespace
{

// At a desktop's period: the output reports no underflow on PipeWire, so a gap on a busy machine
// could not be told from a fault.
class PipeWireOutputTest : public ServerOutputFixture
{
protected:
    PipeWireOutputTest()
        : ServerOutputFixture(
              [] { return std::make_shared<PipeWireOutput>(); },
              "PipeWire's servers, pactl or parec not installed",
              {{"TONKARO_SOUND_SERVER", "pipewire"}, {"PIPEWIRE_QUANTUM", PulseServer::DesktopQuantum}},
              PulseServer::Found::InRuntimeFolder)
    {
    }
};

TEST_F(PipeWireOutputTest, ATonePlaysWholeAtItsFrequencyWithoutClicks)
{
    ATonePlaysWholeAtItsFrequencyWithoutClicks();
}

TEST_F(PipeWireOutputTest, ACutOffIsQuickCleanAndNeverOverlapsTheNextSound)
{
    ACutOffIsQuickCleanAndNeverOverlapsTheNextSound();
}

TEST_F(PipeWireOutputTest, ACutToEitherFormatIsHeardWholeWithOneStreamAtATime)
{
    ACutToEitherFormatIsHeardWholeWithOneStreamAtATime();
}

// The stream plays in the default sink's own speakers, as the sink lists them to the graph, so
// that the graph converts nothing: a stereo file on a 5.1 sink is mixed up by the program.
TEST_F(PipeWireOutputTest, TheStreamPlaysInTheDefaultSinksSpeakers)
{
    const std::string surround = "front-left,front-right,front-center,lfe,rear-left,rear-right";
    ASSERT_TRUE(server_.AddDefaultSink("surround", surround)) << server_.Log();
    PlaySoundA(Tone(440, 1.0).c_str(), nullptr, Play);
    ASSERT_TRUE(log_.WaitFor(Event::Started, 1));
    EXPECT_EQ(server_.PlaybackStreamsChannelMap(), std::vector<std::string>{surround});
}

// The next sound goes into the block the graph takes next, over the old one's fade: the old sound
// plays at its full level up to the cut, and past the fade nothing of it is left under the new one,
// whatever the new one's format.
TEST_F(PipeWireOutputTest, ACutLeavesNothingOfTheOldSoundPastItsFade)
{
    const std::string first = Tone(440, 3.0);
    const struct Case {
        const char* what;
        int rate;
        int channels;
    } cases[] = {{"same format", 44100, 2},
                 {"other rate, mono", 22050, 1},
                 {"the graph's rate, 6 channels", 48000, 6}};
    int sounds = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string second = Tone(880, 0.4, c.rate, c.channels);
        ASSERT_TRUE(server_.StartRecording());
        PlaySoundA(first.c_str(), nullptr, Play);
        ASSERT_TRUE(log_.WaitFor(Event::Started, ++sounds));
        std::this_thread::sleep_for(300ms);
        PlaySoundA(second.c_str(), nullptr, Play);
        ASSERT_TRUE(log_.WaitFor(Event::Ended, ++sounds));
        std::this_thread::sleep_for(150ms);
        const Recording heard = server_.StopRecording();

        // Where the high tone takes over: the first 10 ms that hold at least 4 ms of it, in steps of
        // 2.5 ms; it began 3.5 to 6 ms into them, and the old one's fade with it.
        constexpr std::size_t tenMilliseconds = 441, step = 110, fiftyMilliseconds = 2205;
        const std::size_t start = heard.FirstAudibleFrame(), end = heard.EndOfAudibleFrames();
        std::size_t onset = start;
        while (onset + tenMilliseconds < end && heard.Amplitude(880, onset, onset + tenMilliseconds) < 0.2)
            onset += step;
        ASSERT_GT(onset, start + fiftyMilliseconds + tenMilliseconds) << "no low tone before the high one";
        ASSERT_LT(onset + tenMilliseconds + fiftyMilliseconds, end) << "no high tone";
        EXPECT_GT(heard.Amplitude(440, onset - fiftyMilliseconds, onset), 0.45)
            << "the old sound faded before the cut";
        // Across the fade both tones move, by at most 0.031 + 0.063 between samples; a cut without a
        // fade jumps by what the old tone was there, more than this four times in five.
        EXPECT_LT(heard.LargestStep(onset - tenMilliseconds, onset + 2 * tenMilliseconds), 0.15f)
            << "the cut clicks";
        // From 4 ms past the new sound's start on, that is, past the old one's fade (a 50 ms window
        // holds whole cycles of both tones, so that the new one does not show at the old one's
        // frequency).
        const std::size_t past = onset + tenMilliseconds;
        EXPECT_LT(heard.Amplitude(440, past, past + fiftyMilliseconds), 0.02)
            << "the old sound goes on under the new";
        EXPECT_GT(heard.Amplitude(880, past, past + fiftyMilliseconds), 0.45);
    }
}

TEST_F(PipeWireOutputTest, StopEndsTheSoundAtOnceWithoutAClickAndSilenceFollows)
{
    StopEndsTheSoundAtOnceWithoutAClickAndSilenceFollows();
}

TEST_F(PipeWireOutputTest, RequestsInQuickSuccessionNeverOverlapAndTheLastPlaysWhole)
{
    RequestsInQuickSuccessionNeverOverlapAndTheLastPlaysWhole();
}

TEST_F(PipeWireOutputTest, StreamsCutOffWhileBeingCreatedAreNeverTwoOnTheServerNorLeftThere)
{
    StreamsCutOffWhileBeingCreatedAreNeverTwoOnTheServerNorLeftThere();
}

// Killed mid-sound: PipeWire, its session manager and pipewire-pulse end at once.
TEST_F(PipeWireOutputTest, TheServerGoingAwayNeitherHangsNorSilencesLaterSounds)
{
    TheServerGoingAwayNeitherHangsNorSilencesLaterSounds();
}

TEST_F(PipeWireOutputTest, NoServerAtTheFirstRequestNeitherHangsNorSilencesLaterSounds)
{
    NoServerAtTheFirstRequestNeitherHangsNorSilencesLaterSounds();
}

// The graph and pipewire-pulse hang with the connection made and the stream kept after a sound.
TEST_F(PipeWireOutputTest, AHungServerNeitherPlaysLateSoundsNorKeepsTheirStreams)
{
    AHungServerNeitherPlaysLateSoundsNorKeepsTheirStreams();
}

TEST_F(PipeWireOutputTest, LeavingTheProgramWhileASoundPlaysNeitherHangsNorCrashes)
{
    LeavingTheProgramWhileASoundPlaysNeitherHangsNorCrashes();
}

// PipeWire hangs at other moments than the shared case's: before the output's first connection
// (the socket takes it, the server never answers), or while a sound plays (the new sound goes into
// the stream's mix at once, and the old one ends there, but the graph takes nothing more). Either
// way the request returns at once, the new sound is given up at the deadline, it is not heard when
// the server comes back, no stream of ours is left on it, and the next request is heard.
struct Hang {
    const char* name;
    bool midSound;
    std::vector<Event> events; // what the output reports, the last on giving up
};

void PrintTo(const Hang& hang, std::ostream* out)
{
    *out << hang.name;
}

class PipeWireOutputHangTest : public PipeWireOutputTest, public ::testing::WithParamInterface<Hang>
{
};

TEST_P(PipeWireOutputHangTest, TheSoundIsGivenUpByTheDeadlineAndNeverHeardLate)
{
    const std::string low = Tone(440, 3.0);
    const std::string high = Tone(880, 0.4);
    const std::vector<Event>& events = GetParam().events;
    if (GetParam().midSound) {
        PlaySoundA(low.c_str(), nullptr, Play);
        ASSERT_TRUE(log_.WaitFor(Event::Started, 1));
    }

    server_.Freeze();
    const auto request = Clock::now();
    EXPECT_EQ(PlayReturnedInTime(high), std::optional(true)) << "the request waited for the hung server";
    const auto givenUp = log_.WaitFor(
        events.back(), static_cast<int>(std::count(events.begin(), events.end(), events.back())));
    ASSERT_TRUE(givenUp) << "the sound waits for the hung server";
    EXPECT_GE(*givenUp, request + ConnectTimeout) << "given up before the deadline";
    EXPECT_LE(*givenUp, request + GivenUpBy);

    server_.Thaw();
    ASSERT_TRUE(server_.StartRecording());
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(server_.StopRecording().AudibleFrames(), 0u)
        << "a sound asked for while the server hung came late";
    EXPECT_EQ(StreamsLeft(), 0);
    EXPECT_EQ(log_.Events(), events);

    ASSERT_TRUE(server_.StartRecording());
    PlaySoundA(high.c_str(), nullptr, Play);
    ASSERT_TRUE(log_.WaitFor(Event::Ended,
                             static_cast<int>(std::count(events.begin(), events.end(), Event::Ended)) + 1));
    std::this_thread::sleep_for(150ms);
    EXPECT_NEAR(server_.StopRecording().DominantFrequency(), 880, 3);
}

INSTANTIATE_TEST_SUITE_P(
    , PipeWireOutputHangTest,
    ::testing::Values(Hang{"BeforeTheFirstConnection", false, {Event::Dropped}},
                      Hang{"MidSound", true, {Event::Started, Event::Ended, Event::Ended}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
