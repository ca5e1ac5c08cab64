// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The cases every output passes against a private server (see ServerOutputFixture.h).
#include "support/ServerOutputFixture.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace plat;
using namespace std::chrono_literals;

// Plays generated tones through PlaySoundA against a private sound server and judges each by two
// witnesses: the events the output logs, with their times, and a recording of what the server
// heard. Most cases start the recording before the request, wait for the events, let the recording
// run on briefly and then measure its length, pitch and clicks. Event counts run on through a
// whole test, so a wait names the total expected so far. Other cases kill, freeze or restart the
// server between requests and check that calls still return and later sounds are heard.
void ServerOutputFixture::ATonePlaysWholeAtItsFrequencyWithoutClicks()
{
    const struct Case {
        double hz;
        int rate;
        int channels;
    } cases[] = {{440, 44100, 2}, {660, 22050, 1}, {550, 48000, 6}};
    // The log is not cleared between cases, so the second case has to wait for the second Started
    // and the second Ended; waiting for the first would succeed at once on the events of the case
    // before.
    int played = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hz);
        const std::string file = Tone(c.hz, 0.5, c.rate, c.channels);
        ASSERT_TRUE(server_.StartRecording());

        EXPECT_TRUE(PlaySoundA(file.c_str(), nullptr, Play));
        ++played;
        ASSERT_TRUE(log_.WaitFor(Event::Started, played));
        ASSERT_TRUE(log_.WaitFor(Event::Ended, played));
        std::this_thread::sleep_for(150ms);
        const Recording heard = server_.StopRecording();

        // The recording is measured at 44100 frames a second whatever the file's own rate, so 0.5
        // s is about 22050 frames in each case. A 22050 Hz file played at 44100 would last only
        // 0.25 s and fail.
        EXPECT_NEAR(heard.AudibleFrames() / 44100.0, 0.5, 0.05);
        EXPECT_NEAR(heard.DominantFrequency(), c.hz, 3);
        ExpectNoClick(heard);
    }
}

void ServerOutputFixture::ACutOffIsQuickCleanAndNeverOverlapsTheNextSound()
{
    const std::string first = Tone(440, 3.0);
    const std::string second = Tone(880, 0.4);
    ASSERT_TRUE(server_.StartRecording());
    PlaySoundA(first.c_str(), nullptr, Play);
    ASSERT_TRUE(log_.WaitFor(Event::Started, 1));
    std::this_thread::sleep_for(300ms);

    // Taken before the call, so that the time PlaySoundA itself needs counts towards the limit.
    const auto request = Clock::now();
    PlaySoundA(second.c_str(), nullptr, Play);
    const auto firstEnded = log_.WaitFor(Event::Ended, 1);
    ASSERT_TRUE(log_.WaitFor(Event::Ended, 2));
    std::this_thread::sleep_for(150ms);
    const Recording heard = server_.StopRecording();

    ASSERT_TRUE(firstEnded);
    if (Calm("timing check")) {
        EXPECT_LE(*firstEnded, request + CutEndedBy);
    }
    // The first sound's Ended must come before the second one's Started; two Started in a row
    // would mean an overlap.
    EXPECT_EQ(log_.Events(), (std::vector{Event::Started, Event::Ended, Event::Started, Event::Ended}));
    const std::size_t start = heard.FirstAudibleFrame(), end = heard.EndOfAudibleFrames();
    // 13230 frames are 0.3 s. This also keeps the unsigned end - 13230 below from wrapping round
    // when little or nothing was heard.
    ASSERT_GT(end, start + 13230);
    // The first 0.2 s (8820 frames) lie before the cut, which is asked for 0.3 s after the start.
    // The last 0.3 s lie inside the 0.4 s second tone, so neither window mixes the two pitches.
    EXPECT_NEAR(heard.DominantFrequency(start, start + 8820), 440, 3);
    EXPECT_NEAR(heard.DominantFrequency(end - 13230, end), 880, 3);
    ExpectNoClick(heard);
    // 0.3 s of the first tone, 0.1 s allowed for the cut and 0.4 s of the second: 0.8 s at most,
    // where an uncut first tone alone would give 3 s.
    EXPECT_LT(heard.AudibleFrames() / 44100.0, 0.3 + 0.1 + 0.4);
}

void ServerOutputFixture::ACutToEitherFormatIsHeardWholeWithOneStreamAtATime()
{
    const std::string first = Tone(440, 3.0);
    const struct Case {
        const char* what;
        int rate;
        int channels;
    } cases[] = {{"same format", 44100, 2}, {"other rate and channels", 22050, 1}};
    // Each round adds two sounds: the first waits for Started 1 and Ended 2, the second for
    // Started 3 and Ended 4. The Ended count includes the sound that was cut off.
    int sounds = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string second = Tone(880, 0.4, c.rate, c.channels);
        ASSERT_TRUE(server_.WatchStreams());
        ASSERT_TRUE(server_.StartRecording());
        PlaySoundA(first.c_str(), nullptr, Play);
        ASSERT_TRUE(log_.WaitFor(Event::Started, ++sounds));
        std::this_thread::sleep_for(300ms);
        PlaySoundA(second.c_str(), nullptr, Play);
        ASSERT_TRUE(log_.WaitFor(Event::Ended, ++sounds));
        std::this_thread::sleep_for(150ms);
        const Recording heard = server_.StopRecording();

        // Where the high tone takes over, in steps of 2.5 ms.
        const std::size_t end = heard.EndOfAudibleFrames();
        std::size_t high = heard.FirstAudibleFrame();
        // Each window is 441 frames, 10 ms, and 660 Hz is halfway between the two tones. The bound
        // keeps the window inside the audible part; if no high tone is found, at most 441 frames
        // remain and the length check below cannot be met.
        while (high + 441 < end && heard.DominantFrequency(high, high + 441) < 660)
            high += 110;
        if (Calm("length check")) {
            // A whole second tone is 17640 frames. The tolerance is 15 ms, about 661 frames, so a
            // beginning swallowed by the change of stream shows here.
            EXPECT_NEAR((end - high) / 44100.0, 0.4, 0.015);
        }
        EXPECT_NEAR(heard.DominantFrequency(end - 13230, end), 880, 3);
        ExpectNoClick(heard);
        EXPECT_LE(server_.MostStreamsAtOnce(), 1);
        EXPECT_EQ(StreamsLeft(), 0);
    }
}

void ServerOutputFixture::StopEndsTheSoundAtOnceWithoutAClickAndSilenceFollows()
{
    const std::string file = Tone(440, 3.0);
    ASSERT_TRUE(server_.StartRecording());
    PlaySoundA(file.c_str(), nullptr, Play);
    ASSERT_TRUE(log_.WaitFor(Event::Started, 1));
    std::this_thread::sleep_for(300ms);

    const auto request = Clock::now();
    EXPECT_TRUE(PlaySoundA(nullptr, nullptr, Stop));
    const auto ended = log_.WaitFor(Event::Ended, 1);
    std::this_thread::sleep_for(50ms);
    const Recording untilStop = server_.StopRecording();

    ASSERT_TRUE(ended);
    if (Calm("timing check")) {
        EXPECT_LE(*ended, request + CutEndedBy);
    }
    ExpectNoClick(untilStop);
    EXPECT_LT(untilStop.AudibleFrames() / 44100.0, 0.3 + 0.1);

    // A fresh recording, made while the 3 s tone would still have more than 2 s to run, so a sound
    // that carried on or resumed would be heard in it.
    ASSERT_TRUE(server_.StartRecording());
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(server_.StopRecording().AudibleFrames(), 0u);
}

void ServerOutputFixture::TheServerGoingAwayNeitherHangsNorSilencesLaterSounds()
{
    const std::string longTone = Tone(440, 3.0);
    const std::string shortTone = Tone(660, 0.4);
    PlaySoundA(longTone.c_str(), nullptr, Play);
    ASSERT_TRUE(log_.WaitFor(Event::Started, 1));

    server_.Kill();
    // No Stop was requested: losing the server must by itself end the sound in the log.
    ASSERT_TRUE(log_.WaitFor(Event::Ended, 1));

    const auto request = Clock::now();
    // An empty optional does not equal optional(true), so this asks both for a result and for that
    // result to be true.
    EXPECT_EQ(PlayReturnedInTime(shortTone), std::optional(true)) << "the request waited for the server";
    const auto dropped = log_.WaitFor(Event::Dropped, 1);
    ASSERT_TRUE(dropped);
    EXPECT_LE(*dropped, request + DroppedAtOnceBy) << "dropped as late as for a server that does not answer";
    EXPECT_TRUE(PlaySoundA(nullptr, nullptr, Stop));

    ASSERT_TRUE(server_.Start()) << server_.Log();
    ASSERT_TRUE(server_.StartRecording());
    PlaySoundA(shortTone.c_str(), nullptr, Play);
    // The dropped request logs no Started and no Ended, so this tone is the second of each, after
    // the long one.
    ASSERT_TRUE(log_.WaitFor(Event::Started, 2));
    ASSERT_TRUE(log_.WaitFor(Event::Ended, 2));
    std::this_thread::sleep_for(150ms);
    const Recording heard = server_.StopRecording();
    EXPECT_NEAR(heard.DominantFrequency(), 660, 3);
    EXPECT_NEAR(heard.AudibleFrames() / 44100.0, 0.4, 0.05);
}

void ServerOutputFixture::LeavingTheProgramWhileASoundPlaysNeitherHangsNorCrashes()
{
    const std::string file = Tone(440, 3.0);
    const std::string shortTone = Tone(880, 0.3);
    // The order matters: "gone" kills the server and nothing here starts it again, so it has to
    // come last.
    for (const char* server : {"there", "hung", "gone"}) {
        SCOPED_TRACE(server);
        const bool hung = std::string(server) == "hung";
        if (std::string(server) == "gone")
            server_.Kill();
        // The block runs in a child process, and only a normal exit with code 0 passes. A hang is
        // ended by the alarm's signal after 5 s, which counts as a failure just as a crash does.
        EXPECT_EXIT(
            {
                ::alarm(5);
                SoundOutput::Install(nullptr);
                // Outlives the output: std::exit does not unwind this block, and destroys the
                // output with the statics.
                EventLog played;
                if (hung) {
                    SoundOutput::Current()->SetEventHook([&played](Event e) { played.Add(e); });
                    PlaySoundA(shortTone.c_str(), nullptr, Play);
                    played.WaitFor(Event::Ended, 1); // connected and played out
                    // Frozen only after a sound has played out, so the child leaves with a
                    // connection that was working and then stopped answering.
                    server_.Freeze();
                    PlaySoundA(file.c_str(), nullptr, Play);
                    // Gives the output time to take up this request, so that the next one cuts it
                    // off instead of replacing it unseen.
                    std::this_thread::sleep_for(50ms);
                }
                PlaySoundA(file.c_str(), nullptr, Play);
                std::this_thread::sleep_for(200ms);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        // The child froze the server and exited without thawing it, so the parent does it before
        // the next round.
        server_.Thaw();
    }
}

void ServerOutputFixture::AHungServerNeitherPlaysLateSoundsNorKeepsTheirStreams()
{
    const std::string low = Tone(440, 1.0);
    const std::string high = Tone(880, 0.4);
    PlaySoundA(high.c_str(), nullptr, Play);
    ASSERT_TRUE(log_.WaitFor(Event::Ended, 1)); // connected and played out

    server_.Freeze();
    const auto request = Clock::now();
    EXPECT_EQ(PlayReturnedInTime(low), std::optional(true)) << "the request waited for the hung server";
    std::this_thread::sleep_for(100ms);
    // This one cuts off the first before it had a stream.
    EXPECT_EQ(PlayReturnedInTime(high), std::optional(true)) << "the request waited for the hung server";
    // One Ended belongs to the sound played out before the freeze, the other two to the requests
    // made during it. The limit below counts from the first of these, so it also covers the 100 ms
    // pause.
    const auto givenUp = log_.WaitFor(Event::Ended, 3);
    // Not an ASSERT, which would return here and leave the server frozen.
    EXPECT_TRUE(givenUp) << "the sounds were not given up";
    if (givenUp) {
        EXPECT_LE(*givenUp, request + GivenUpBy);
    }

    server_.Thaw();
    ASSERT_TRUE(server_.StartRecording());
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(server_.StopRecording().AudibleFrames(), 0u)
        << "a sound asked for while the server hung came late";
    EXPECT_EQ(StreamsLeft(), 0);
    // Only the sound before the freeze started; each of the two given up still logs its Ended, so
    // whoever waits for the end of a sound is not left waiting.
    EXPECT_EQ(log_.Events(), (std::vector{Event::Started, Event::Ended, Event::Ended, Event::Ended}));

    ASSERT_TRUE(server_.StartRecording());
    PlaySoundA(high.c_str(), nullptr, Play);
    ASSERT_TRUE(log_.WaitFor(Event::Ended, 4));
    std::this_thread::sleep_for(150ms);
    EXPECT_NEAR(server_.StopRecording().DominantFrequency(), 880, 3);
}

void ServerOutputFixture::RequestsInQuickSuccessionNeverOverlapAndTheLastPlaysWhole()
{
    const std::string low = Tone(440, 1.0);
    const std::string high = Tone(880, 0.4);
    ASSERT_TRUE(server_.StartRecording());
    // Even turns ask for the low tone, odd ones for the high. The pauses add up to about 0.3 s (10
    // of 1 ms, 20 of 15 ms), and none is long enough for even the 0.4 s tone to play out, so each
    // request meets an unfinished one.
    for (int i = 0; i < 30; ++i) {
        PlaySoundA((i % 2 ? high : low).c_str(), nullptr, Play);
        std::this_thread::sleep_for(std::chrono::milliseconds(i % 3 == 0 ? 1 : 15));
    }
    PlaySoundA(high.c_str(), nullptr, Play);
    std::this_thread::sleep_for(1s);
    const Recording heard = server_.StopRecording();

    // One stream at a time: an Ended closes the stream before it, whether it started or not.
    bool started = false;
    for (Event e : log_.Events()) {
        if (e == Event::Started) {
            EXPECT_FALSE(started) << "two sounds at once";
            started = true;
        } else if (e == Event::Ended) {
            started = false;
        }
    }
    EXPECT_FALSE(started);
    EXPECT_EQ(StreamsLeft(), 0);
    const std::size_t end = heard.EndOfAudibleFrames();
    // Keeps end - 13230 from wrapping round; the window is the last 0.3 s, which the final 0.4 s
    // tone must fill alone.
    ASSERT_GT(end, 13230u);
    EXPECT_NEAR(heard.DominantFrequency(end - 13230, end), 880, 3);
    ExpectNoClick(heard);
}

void ServerOutputFixture::StreamsCutOffWhileBeingCreatedAreNeverTwoOnTheServerNorLeftThere()
{
    const std::string tone = Tone(440, 0.05);
    ASSERT_TRUE(server_.WatchStreams());
    // A request follows the one before after 0 to 3 ms, within the time the server takes to
    // create a stream; some come before the thread took the one before and replace it unseen.
    for (int i = 0; i < 200; ++i) {
        // The tone lasts 50 ms, far longer than the longest pause of 3 ms, so no sound is over
        // when the next is asked for.
        PlaySoundA(tone.c_str(), nullptr, Play);
        std::this_thread::sleep_for(std::chrono::microseconds(1000 * (i % 4)));
    }
    // Allows the output its idle time and 3 s more. The loop leaves as soon as the server has no
    // stream, and running into the deadline is caught by the check after it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(SoundOutput::IdleMilliseconds) + 3s;
    while (server_.PlaybackStreams() != 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(20ms);

    EXPECT_EQ(server_.PlaybackStreams(), 0);
    EXPECT_LE(server_.MostStreamsAtOnce(), 1);
}

void ServerOutputFixture::NoServerAtTheFirstRequestNeitherHangsNorSilencesLaterSounds()
{
    const std::string tone = Tone(660, 0.4);
    // Killed before any request, so the output meets a missing server on its very first sound and
    // not after losing one.
    server_.Kill();

    EXPECT_EQ(PlayReturnedInTime(tone), std::optional(true)) << "the request waited for the server";
    ASSERT_TRUE(log_.WaitFor(Event::Dropped, 1));
    EXPECT_TRUE(PlaySoundA(nullptr, nullptr, Stop));

    ASSERT_TRUE(server_.Start()) << server_.Log();
    ASSERT_TRUE(server_.StartRecording());
    PlaySoundA(tone.c_str(), nullptr, Play);
    // The dropped request logged neither Started nor Ended, so the counts begin at 1 with this
    // tone.
    ASSERT_TRUE(log_.WaitFor(Event::Started, 1));
    ASSERT_TRUE(log_.WaitFor(Event::Ended, 1));
    std::this_thread::sleep_for(150ms);
    EXPECT_NEAR(server_.StopRecording().DominantFrequency(), 660, 3);
}
