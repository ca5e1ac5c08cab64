// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The PulseAudio output against a real, private server with a null sink: what reaches the sink is
// recorded from its monitor and checked for the right tone, clean ends and silence.
#include "platform/sound/PulseAudioOutput.h"

#include "platform/sound/PlaySound.h"
#include "platform/sound/PulseStream.h"
#include "support/PulseServer.h"
#include "support/ToneFiles.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace plat;
using Event = PulseAudioOutput::Event;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace
{

constexpr std::uint32_t Play = PlayRequest;
constexpr std::uint32_t Stop = StopRequest;
// A 0.5-amplitude tone moves at most 0.5 * 2 * pi * f / rate between samples (0.063 at 880 Hz),
// and the tones end on a whole cycle; a sound cut off without a fade jumps by up to its full
// amplitude, more than this nine times in ten.
constexpr float ClickStep = 0.08f;

// The bounds on how soon the output reports something come from its own deadlines. It waits
// ConnectTimeout for a server that does not answer: a sound dropped at once (no server at all) comes
// well before that, and one given up on a hung server comes by then, late only by what a busy
// machine adds, well before a second such wait could be over.
constexpr auto ConnectTimeout = std::chrono::milliseconds(PulseAudioOutput::ConnectTimeoutMilliseconds);
constexpr auto DroppedAtOnceBy = ConnectTimeout / 2;
constexpr auto GivenUpBy = ConnectTimeout * 3 / 2;
// A cut or a stop lands just past what the server has taken, at most a buffer ahead of what is
// heard; the bound leaves twice as much again for the server's report of where it is and for a
// busy machine.
constexpr auto CutEndedBy = 3 * std::chrono::milliseconds(PulseStream::BufferMilliseconds);

// What the output reported, in order, with the time of each report.
class EventLog
{
public:
    void Add(Event event)
    {
        std::lock_guard lock(mutex_);
        events_.push_back({event, Clock::now()});
        changed_.notify_all();
    }

    // Waits until `event` has been reported `count` times; the time of that report.
    std::optional<Clock::time_point> WaitFor(Event event, int count, std::chrono::milliseconds limit = 3s)
    {
        std::unique_lock lock(mutex_);
        std::optional<Clock::time_point> at;
        changed_.wait_for(lock, limit, [&] {
            int seen = 0;
            for (const auto& [e, time] : events_) {
                if (e == event && ++seen == count) {
                    at = time;
                    return true;
                }
            }
            return false;
        });
        return at;
    }

    // The events, underflows left out.
    std::vector<Event> Events()
    {
        std::lock_guard lock(mutex_);
        std::vector<Event> events;
        for (const auto& entry : events_) {
            if (entry.first != Event::Underflow)
                events.push_back(entry.first);
        }
        return events;
    }

    int Underflows()
    {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count_if(events_.begin(), events_.end(), [](const auto& entry) {
            return entry.first == Event::Underflow;
        }));
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<Event, Clock::time_point>> events_;
};

class PulseAudioOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PulseServer::Installed())
            GTEST_SKIP() << "pulseaudio, pactl or parec not installed";
        ASSERT_TRUE(server_.Start()) << server_.Log();
        output_ = std::make_shared<PulseAudioOutput>();
        output_->SetEventHook([this](Event e) { log_.Add(e); });
        SoundOutput::Install(output_);
    }
    void TearDown() override { SoundOutput::Install(nullptr); }

    std::string Tone(double hz, double seconds, int rate = 44100, int channels = 2)
    {
        const std::string path =
            dir_.filePath(QString("tone%1-%2-%3-%4.wav").arg(hz).arg(seconds).arg(rate).arg(channels))
                .toStdString();
        EXPECT_TRUE(tonefiles::WriteTone(path, hz, seconds, rate, channels));
        return path;
    }

    QTemporaryDir dir_;
    PulseServer server_;
    EventLog log_;
    std::shared_ptr<PulseAudioOutput> output_;

    // On a machine so busy that the server starved (an underflow: a gap was heard), a gap jumps
    // like a click and everything comes late; the checks of clicks and timing then mean nothing
    // and are left out, with a note.
    bool Calm(const char* check)
    {
        const int underflows = log_.Underflows();
        if (underflows > 0)
            std::cout << check << " left out: " << underflows << " underflow(s), the machine is busy\n";
        return underflows == 0;
    }

    // The playback streams left on the server once their sounds are over; streams go a moment after
    // their end was reported, so this waits a little for none.
    int StreamsLeft()
    {
        int streams = server_.PlaybackStreams();
        for (int i = 0; i < (PulseAudioOutput::IdleMilliseconds + 2000) / 10 && streams != 0; ++i) {
            std::this_thread::sleep_for(10ms);
            streams = server_.PlaybackStreams();
        }
        return streams;
    }

    // Asks for `file` on a thread of its own, as the program's GUI thread would, while the server is
    // gone, hung or mute: what the request returned, or nothing when it had not returned within the
    // output's deadline for the server. A request that waited for such a server could not return
    // before the output gave up on it, and while the server hangs, not at all.
    static std::optional<bool> PlayReturnedInTime(const std::string& file)
    {
        auto returned = std::make_shared<std::promise<bool>>();
        std::future<bool> result = returned->get_future();
        // Let go rather than joined, so that a request that hangs fails the test instead of hanging it.
        std::thread([returned, file] {
            returned->set_value(PlaySoundA(file.c_str(), nullptr, Play));
        }).detach();
        if (result.wait_for(ConnectTimeout) != std::future_status::ready)
            return std::nullopt;
        return result.get();
    }

    // A click shows as a big jump between samples.
    void ExpectNoClick(const Recording& heard)
    {
        if (Calm("click check")) {
            EXPECT_LT(heard.LargestStepIntoSilence(), ClickStep);
        }
    }
};

TEST_F(PulseAudioOutputTest, ATonePlaysWholeAtItsFrequencyWithoutClicks)
{
    const struct Case {
        double hz;
        int rate;
        int channels;
    } cases[] = {{440, 44100, 2}, {660, 22050, 1}, {550, 48000, 6}};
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

        EXPECT_NEAR(heard.AudibleFrames() / 44100.0, 0.5, 0.05);
        EXPECT_NEAR(heard.DominantFrequency(), c.hz, 3);
        ExpectNoClick(heard);
    }
}

// The old sound fades out and its stream is gone before the new one starts; the cut is heard within
// a few tens of milliseconds.
TEST_F(PulseAudioOutputTest, ACutOffIsQuickCleanAndNeverOverlapsTheNextSound)
{
    const std::string first = Tone(440, 3.0);
    const std::string second = Tone(880, 0.4);
    ASSERT_TRUE(server_.StartRecording());
    PlaySoundA(first.c_str(), nullptr, Play);
    ASSERT_TRUE(log_.WaitFor(Event::Started, 1));
    std::this_thread::sleep_for(300ms);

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
    EXPECT_EQ(log_.Events(), (std::vector{Event::Started, Event::Ended, Event::Started, Event::Ended}));
    const std::size_t start = heard.FirstAudibleFrame(), end = heard.EndOfAudibleFrames();
    ASSERT_GT(end, start + 13230);
    EXPECT_NEAR(heard.DominantFrequency(start, start + 8820), 440, 3);
    EXPECT_NEAR(heard.DominantFrequency(end - 13230, end), 880, 3);
    ExpectNoClick(heard);
    EXPECT_LT(heard.AudibleFrames() / 44100.0, 0.3 + 0.1 + 0.4);
}

// The next sound is heard whole, from its first frame: in the stream of the old one when the
// format is the same, in a new stream once the old one's fade was heard when it is not; either way
// the server never holds two of ours.
TEST_F(PulseAudioOutputTest, ACutToEitherFormatIsHeardWholeWithOneStreamAtATime)
{
    const std::string first = Tone(440, 3.0);
    const struct Case {
        const char* what;
        int rate;
        int channels;
    } cases[] = {{"same format", 44100, 2}, {"other rate and channels", 22050, 1}};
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
        while (high + 441 < end && heard.DominantFrequency(high, high + 441) < 660)
            high += 110;
        if (Calm("length check")) {
            EXPECT_NEAR((end - high) / 44100.0, 0.4, 0.015);
        }
        EXPECT_NEAR(heard.DominantFrequency(end - 13230, end), 880, 3);
        ExpectNoClick(heard);
        EXPECT_LE(server_.MostStreamsAtOnce(), 1);
        EXPECT_EQ(StreamsLeft(), 0);
    }
}

TEST_F(PulseAudioOutputTest, StopEndsTheSoundAtOnceWithoutAClickAndSilenceFollows)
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

    ASSERT_TRUE(server_.StartRecording());
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(server_.StopRecording().AudibleFrames(), 0u);
}

// A server that dies takes the sound with it, requests made while it is gone return at once and
// are dropped, and once it is back the next request is heard again.
TEST_F(PulseAudioOutputTest, TheServerGoingAwayNeitherHangsNorSilencesLaterSounds)
{
    const std::string longTone = Tone(440, 3.0);
    const std::string shortTone = Tone(660, 0.4);
    PlaySoundA(longTone.c_str(), nullptr, Play);
    ASSERT_TRUE(log_.WaitFor(Event::Started, 1));

    server_.Kill();
    ASSERT_TRUE(log_.WaitFor(Event::Ended, 1));

    const auto request = Clock::now();
    EXPECT_EQ(PlayReturnedInTime(shortTone), std::optional(true)) << "the request waited for the server";
    const auto dropped = log_.WaitFor(Event::Dropped, 1);
    ASSERT_TRUE(dropped);
    EXPECT_LE(*dropped, request + DroppedAtOnceBy) << "dropped as late as for a server that does not answer";
    EXPECT_TRUE(PlaySoundA(nullptr, nullptr, Stop));

    ASSERT_TRUE(server_.Start()) << server_.Log();
    ASSERT_TRUE(server_.StartRecording());
    PlaySoundA(shortTone.c_str(), nullptr, Play);
    ASSERT_TRUE(log_.WaitFor(Event::Started, 2));
    ASSERT_TRUE(log_.WaitFor(Event::Ended, 2));
    std::this_thread::sleep_for(150ms);
    const Recording heard = server_.StopRecording();
    EXPECT_NEAR(heard.DominantFrequency(), 660, 3);
    EXPECT_NEAR(heard.AudibleFrames() / 44100.0, 0.4, 0.05);
}

// The program ends with a sound playing and sends no stop: the output made for the first request
// is destroyed with the other statics at exit, and that must neither hang nor crash, with the
// server there, hung (holding streams the output let go before the server answered them) or gone.
TEST_F(PulseAudioOutputTest, LeavingTheProgramWhileASoundPlaysNeitherHangsNorCrashes)
{
    const std::string file = Tone(440, 3.0);
    const std::string shortTone = Tone(880, 0.3);
    for (const char* server : {"there", "hung", "gone"}) {
        SCOPED_TRACE(server);
        const bool hung = std::string(server) == "hung";
        if (std::string(server) == "gone")
            server_.Kill();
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
                    server_.Freeze();
                    PlaySoundA(file.c_str(), nullptr, Play);
                    std::this_thread::sleep_for(50ms);
                }
                PlaySoundA(file.c_str(), nullptr, Play);
                std::this_thread::sleep_for(200ms);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        server_.Thaw();
    }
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
    const auto givenUp = log_.WaitFor(Event::Ended, 3);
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
    EXPECT_EQ(log_.Events(), (std::vector{Event::Started, Event::Ended, Event::Ended, Event::Ended}));

    ASSERT_TRUE(server_.StartRecording());
    PlaySoundA(high.c_str(), nullptr, Play);
    ASSERT_TRUE(log_.WaitFor(Event::Ended, 4));
    std::this_thread::sleep_for(150ms);
    EXPECT_NEAR(server_.StopRecording().DominantFrequency(), 880, 3);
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
    const std::string low = Tone(440, 1.0);
    const std::string high = Tone(880, 0.4);
    ASSERT_TRUE(server_.StartRecording());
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
    ASSERT_GT(end, 13230u);
    EXPECT_NEAR(heard.DominantFrequency(end - 13230, end), 880, 3);
    ExpectNoClick(heard);
}

// A sound cut off while the server is still creating its stream: a stream in that state cannot be
// disconnected yet, so it must go once it is ready, and before the next sound gets a stream. The
// server never holds two of ours, not even for a moment, and none is left behind, where it would
// stay for the life of the program, silent, with its buffers on both sides.
TEST_F(PulseAudioOutputTest, StreamsCutOffWhileBeingCreatedAreNeverTwoOnTheServerNorLeftThere)
{
    const std::string tone = Tone(440, 0.05);
    ASSERT_TRUE(server_.WatchStreams());
    // A request follows the one before after 0 to 3 ms, within the time the server takes to
    // create a stream; some come before the thread took the one before and replace it unseen.
    for (int i = 0; i < 200; ++i) {
        PlaySoundA(tone.c_str(), nullptr, Play);
        std::this_thread::sleep_for(std::chrono::microseconds(1000 * (i % 4)));
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(PulseAudioOutput::IdleMilliseconds) + 3s;
    while (server_.PlaybackStreams() != 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(20ms);

    EXPECT_EQ(server_.PlaybackStreams(), 0);
    EXPECT_LE(server_.MostStreamsAtOnce(), 1);
}

// No server when the program makes its first request: the request returns at once and is dropped,
// nothing is reported, and once a server is there the next request is heard.
TEST_F(PulseAudioOutputTest, NoServerAtTheFirstRequestNeitherHangsNorSilencesLaterSounds)
{
    const std::string tone = Tone(660, 0.4);
    server_.Kill();

    EXPECT_EQ(PlayReturnedInTime(tone), std::optional(true)) << "the request waited for the server";
    ASSERT_TRUE(log_.WaitFor(Event::Dropped, 1));
    EXPECT_TRUE(PlaySoundA(nullptr, nullptr, Stop));

    ASSERT_TRUE(server_.Start()) << server_.Log();
    ASSERT_TRUE(server_.StartRecording());
    PlaySoundA(tone.c_str(), nullptr, Play);
    ASSERT_TRUE(log_.WaitFor(Event::Started, 1));
    ASSERT_TRUE(log_.WaitFor(Event::Ended, 1));
    std::this_thread::sleep_for(150ms);
    EXPECT_NEAR(server_.StopRecording().DominantFrequency(), 660, 3);
}

} // namespace
