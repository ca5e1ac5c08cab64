// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The play and stop requests, heard through the capture output.
#include "platform/sound/PlaySound.h"

#include "platform/sound/CaptureOutput.h"
#include "platform/sound/SoundDecoder.h"
#include "support/ToneFiles.h"

#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat;

namespace
{

constexpr std::uint32_t Play = PlayRequest;
constexpr std::uint32_t Stop = StopRequest;
using Ending = CaptureOutput::Ending;
namespace fs = std::filesystem;

class PlaySoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        savedCwd_ = fs::current_path();
        fs::current_path(Dir());
        SoundOutput::Install(capture_);
    }
    void TearDown() override
    {
        SoundOutput::Install(nullptr);
        fs::current_path(savedCwd_);
        // Byte-exactly: Qt cannot name a file whose name is not valid UTF-8.
        fs::remove_all(Dir());
    }

    fs::path Dir() const { return dir_.path().toStdString(); }

    // Every request must come back at once; one that hangs (a FIFO opened blocking) fails here
    // instead of hanging the test.
    static bool Request(const char* name, std::uint32_t flags)
    {
        auto result = std::async(std::launch::async, [=] { return PlaySoundA(name, nullptr, flags); });
        if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "request for " << (name ? name : "(null)") << " did not return";
            std::abort();
        }
        return result.get();
    }

    QTemporaryDir dir_;
    fs::path savedCwd_;
    std::shared_ptr<CaptureOutput> capture_ = std::make_shared<CaptureOutput>();
};

TEST_F(PlaySoundTest, PlaysEveryFrameOfTheFileAtItsOwnRateAndChannels)
{
    ASSERT_TRUE(tonefiles::WriteTone("a.wav", 440, 0.3, 22050, 3));

    EXPECT_TRUE(Request("a.wav", Play));
    capture_->PullToEnd();

    const auto sounds = capture_->Sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].sampleRate, 22050);
    EXPECT_EQ(sounds[0].channels, 3);
    EXPECT_EQ(sounds[0].ending, Ending::PlayedOut);
    EXPECT_EQ(sounds[0].samples, tonefiles::Decode("a.wav"));
}

// The old sound goes on for a fade of at most 5 ms, taken from its own continuation, falling to
// silence; only then does the new one start, from its beginning.
TEST_F(PlaySoundTest, ASecondRequestCutsTheFirstOffWithAShortFade)
{
    ASSERT_TRUE(tonefiles::WriteTone("a.wav", 440, 1.0));
    ASSERT_TRUE(tonefiles::WriteTone("b.wav", 880, 0.2));
    const auto a = tonefiles::Decode("a.wav");

    Request("a.wav", Play);
    ASSERT_EQ(capture_->Pull(1000), 1000u);
    Request("b.wav", Play);
    capture_->PullToEnd();

    const auto sounds = capture_->Sounds();
    ASSERT_EQ(sounds.size(), 2u);
    const auto& cut = sounds[0];
    EXPECT_EQ(cut.ending, Ending::CutOff);
    EXPECT_EQ(cut.fadeOutFrames, 44100u * 5 / 1000);
    ASSERT_EQ(cut.Frames(), 1000 + cut.fadeOutFrames);
    EXPECT_TRUE(std::equal(cut.samples.begin(), cut.samples.begin() + 2000, a.begin()));
    for (std::size_t i = 1000; i < cut.Frames(); ++i) {
        const float original = a[i * 2];
        const float faded = cut.samples[i * 2];
        EXPECT_LE(std::abs(faded), std::abs(original) + 1e-6f) << "frame " << i;
        EXPECT_EQ(faded == 0.0f || original == 0.0f || (faded > 0) == (original > 0), true) << "frame " << i;
    }
    EXPECT_EQ(cut.samples.back(), 0.0f);
    EXPECT_EQ(sounds[1].ending, Ending::PlayedOut);
    EXPECT_EQ(sounds[1].samples, tonefiles::Decode("b.wav"));
}

TEST_F(PlaySoundTest, RequestingTheSameFileAgainRestartsItFromItsBeginning)
{
    ASSERT_TRUE(tonefiles::WriteTone("a.wav", 440, 0.5));

    Request("a.wav", Play);
    capture_->Pull(3000);
    Request("a.wav", Play);
    capture_->PullToEnd();

    const auto sounds = capture_->Sounds();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].ending, Ending::CutOff);
    EXPECT_EQ(sounds[1].samples, tonefiles::Decode("a.wav"));
}

TEST_F(PlaySoundTest, StopEndsTheSoundWithAFadeAndNothingFollows)
{
    ASSERT_TRUE(tonefiles::WriteTone("a.wav", 440, 1.0));

    Request("a.wav", Play);
    capture_->Pull(500);
    EXPECT_TRUE(Request(nullptr, Stop));

    EXPECT_FALSE(capture_->Playing());
    EXPECT_EQ(capture_->Pull(100), 0u);
    const auto sounds = capture_->Sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].ending, Ending::Stopped);
    EXPECT_EQ(sounds[0].Frames(), 500 + sounds[0].fadeOutFrames);
    EXPECT_EQ(sounds[0].samples.back(), 0.0f);
}

TEST_F(PlaySoundTest, StopWithNothingPlayingDoesNothing)
{
    ASSERT_TRUE(tonefiles::WriteTone("a.wav", 440, 0.05));
    Request("a.wav", Play);
    capture_->PullToEnd();

    EXPECT_TRUE(Request(nullptr, Stop));
    EXPECT_TRUE(Request(nullptr, Stop));

    const auto sounds = capture_->Sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].ending, Ending::PlayedOut);
}

// Whatever cannot be played gives silence: no sound, no default sound in its place, no error, no
// hang. It still ends the sound that was playing, as any play request does.
TEST_F(PlaySoundTest, WhatCannotBePlayedGivesSilenceAndEndsTheOldSound)
{
    ASSERT_TRUE(tonefiles::WriteTone("good.wav", 440, 1.0));
    std::ofstream("text.wav") << "This is not a wave file, only its name says so.\n";
    std::ofstream("empty.wav");
    {
        std::ifstream good("good.wav", std::ios::binary);
        std::string header(30, '\0');
        good.read(header.data(), 30);
        std::ofstream("header-cut.wav", std::ios::binary) << header;
    }
    ASSERT_TRUE(tonefiles::WriteTone("aiff.wav", 440, 0.1, 44100, 2, SF_FORMAT_AIFF | SF_FORMAT_PCM_16));
    ASSERT_TRUE(tonefiles::Write("no-frames.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, {}));
    fs::create_directory("folder.wav");
    ASSERT_EQ(::mkfifo("fifo.wav", 0600), 0);

    const char* const unplayable[] = {
        "missing.wav",   "text.wav",   "empty.wav", "header-cut.wav", "aiff.wav",
        "no-frames.wav", "folder.wav", "fifo.wav",  "/dev/zero",      "",
    };
    for (const char* name : unplayable) {
        SCOPED_TRACE(name);
        Request("good.wav", Play);
        capture_->Pull(100);

        EXPECT_FALSE(Request(name, Play));

        EXPECT_FALSE(capture_->Playing());
        const auto sounds = capture_->Sounds();
        EXPECT_EQ(sounds.back().ending, Ending::Stopped);
        EXPECT_EQ(sounds.back().Frames(), 100 + sounds.back().fadeOutFrames);
    }
    EXPECT_EQ(capture_->Sounds().size(), std::size(unplayable));
}

// A FIFO is not even opened: opening it would let a writer that waits for a reader go on, only to
// have its pipe broken when the request gives up.
TEST_F(PlaySoundTest, AFifoIsNeverOpened)
{
    ASSERT_EQ(::mkfifo("fifo.wav", 0600), 0);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, "fifo.wav", IN_OPEN), 0);

    for (const std::string& name : {std::string("fifo.wav"), (Dir() / "fifo.wav").string()})
        EXPECT_FALSE(Request(name.c_str(), Play)) << name;

    inotify_event event;
    EXPECT_EQ(::read(watch, &event, sizeof event), -1) << "the FIFO was opened";
    ::close(watch);
    EXPECT_TRUE(capture_->Sounds().empty());
}

// A file whose data chunk promises more than is there plays what is there.
TEST_F(PlaySoundTest, AFileCutShortInItsDataPlaysTheFramesItHas)
{
    ASSERT_TRUE(tonefiles::WriteTone("full.wav", 440, 0.5));
    fs::copy_file("full.wav", "short.wav");
    fs::resize_file("short.wav", fs::file_size("full.wav") / 2);

    EXPECT_TRUE(Request("short.wav", Play));
    capture_->PullToEnd();

    const auto sounds = capture_->Sounds();
    ASSERT_EQ(sounds.size(), 1u);
    const auto full = tonefiles::Decode("full.wav");
    ASSERT_GT(sounds[0].Frames(), 0u);
    EXPECT_LT(sounds[0].samples.size(), full.size());
    EXPECT_TRUE(std::equal(sounds[0].samples.begin(), sounds[0].samples.end(), full.begin()));
}

// The file is read as it plays: cut short, deleted or overwritten meanwhile, the sound ends with
// what could still be read, and never with anything but the file's own frames.
TEST_F(PlaySoundTest, AFileChangedWhilePlayingEndsWithWhatItStillHas)
{
    ASSERT_TRUE(tonefiles::WriteTone("full.wav", 440, 2.0));
    const auto full = tonefiles::Decode("full.wav");
    const struct {
        const char* what;
        void (*change)();
        bool whole; // the sound still plays to the end of the file
    } cases[] = {
        {"cut short", [] { fs::resize_file("a.wav", 1000); }, false},
        {"emptied", [] { std::ofstream("a.wav", std::ios::binary | std::ios::trunc); }, false},
        {"deleted", [] { fs::remove("a.wav"); }, true},
        {"replaced", [] { fs::remove("a.wav"), fs::copy_file("full.wav", "a.wav"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("a.wav");
        fs::copy_file("full.wav", "a.wav");
        ASSERT_TRUE(Request("a.wav", Play));
        ASSERT_EQ(capture_->Pull(10000), 10000u);
        c.change();
        capture_->PullToEnd();

        const auto sound = capture_->Sounds().back();
        EXPECT_EQ(sound.ending, Ending::PlayedOut);
        ASSERT_GE(sound.Frames(), 10000u);
        ASSERT_LE(sound.samples.size(), full.size());
        EXPECT_EQ(sound.samples.size() == full.size(), c.whole);
        EXPECT_TRUE(std::equal(sound.samples.begin(), sound.samples.end(), full.begin()));
    }
}

// The name is a path text resolved against the current directory of the moment of the request;
// a sound that plays keeps its file when the directory changes afterwards.
TEST_F(PlaySoundTest, ARelativeNameResolvesAgainstTheCurrentDirectoryAtTheCall)
{
    fs::create_directories("one/sub");
    fs::create_directories("two/sub");
    ASSERT_TRUE(tonefiles::WriteTone("one/sub/tone.wav", 440, 0.1, 8000, 1));
    ASSERT_TRUE(tonefiles::WriteTone("two/sub/tone.wav", 440, 0.1, 16000, 1));
    // A name that is not valid UTF-8 (Latin-1 "café") is found by its bytes.
    ASSERT_TRUE(tonefiles::WriteTone("two/caf\xE9.wav", 440, 0.1, 11025, 1));

    struct Case {
        const char* folder;
        const char* name;
        int rate;
    } const cases[] = {
        {"one/sub", "tone.wav", 8000},  {"two/sub", "tone.wav", 16000},
        {"one", "sub\\tone.wav", 8000}, {"two", ".\\sub\\..\\sub\\tone.wav", 16000},
        {"two", "caf\xE9.wav", 11025},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
        fs::current_path(Dir() / c.folder);
        EXPECT_TRUE(Request(c.name, Play));
        fs::current_path(Dir());
        capture_->PullToEnd();
        EXPECT_EQ(capture_->Sounds().back().sampleRate, c.rate);
        EXPECT_EQ(capture_->Sounds().back().Frames(), static_cast<std::size_t>(c.rate / 10));
    }
}

// Only the two requests are served; anything else returns false and leaves the sound alone.
TEST_F(PlaySoundTest, OtherRequestsDoNothing)
{
    ASSERT_TRUE(tonefiles::WriteTone("a.wav", 440, 1.0));
    Request("a.wav", Play);

    struct Case {
        const char* name;
        std::uint32_t flags;
    } const cases[] = {
        {nullptr, Play},
        {"a.wav", Stop},
        {"a.wav", SND_FILENAME},
        {"a.wav", Play | 0x10},
        {"a.wav", Play | 0x8},
        {"a.wav", SND_FILENAME | SND_ASYNC},
        {nullptr, 0},
        {nullptr, Stop | SND_ASYNC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_FALSE(Request(c.name, c.flags));
    }
    const auto sounds = capture_->Sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].ending, Ending::StillPlaying);
    EXPECT_TRUE(capture_->Playing());
}

} // namespace
