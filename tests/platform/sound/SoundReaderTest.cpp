// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The reader opens and decodes a sound on its own thread: it hands out exactly the file's frames,
// tells when it is ready or has failed, and never makes its caller wait.
#include "platform/sound/SoundReader.h"

#include "support/ToneFiles.h"

#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace plat;
using namespace std::chrono_literals;

namespace
{

// Counts the reader's wake-ups, which come from its own thread.
class Wakes
{
public:
    std::function<void()> Callback()
    {
        return [this] {
            std::lock_guard lock(mutex_);
            ++count_;
            changed_.notify_all();
        };
    }
    // Waits until the reader is no longer opening.
    SoundReader::State WaitWhileOpening(const SoundReader& reader)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 5s, [&] { return reader.Progress() != SoundReader::State::Opening; });
        return reader.Progress();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

class SoundReaderTest : public ::testing::Test
{
protected:
    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
    QTemporaryDir dir_;
};

// Taken in pieces of every size, as the server asks, the frames are the file's own, in order and
// none missing, however far ahead the reader has got (the file is longer than it reads ahead).
TEST_F(SoundReaderTest, HandsOutExactlyTheFilesFrames)
{
    const std::string path = Path("tone.wav");
    ASSERT_TRUE(tonefiles::WriteTone(path, 440, 2.0, 22050, 3));
    const std::vector<float> expected = tonefiles::Decode(path);
    Wakes wakes;
    SoundReader reader(*SoundFile::Find(path), wakes.Callback());

    ASSERT_EQ(wakes.WaitWhileOpening(reader), SoundReader::State::Ready);
    EXPECT_EQ(reader.SampleRate(), 22050);
    EXPECT_EQ(reader.Channels(), 3);
    EXPECT_TRUE(reader.SameFormatAs(22050, 3));
    EXPECT_FALSE(reader.SameFormatAs(44100, 3));

    std::vector<float> heard;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (std::size_t piece = 1; !reader.Exhausted() && std::chrono::steady_clock::now() < deadline;
         piece = piece * 3 % 5000 + 1) {
        std::vector<float> out(piece * 3);
        const std::size_t got = reader.Read(out.data(), piece);
        heard.insert(heard.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got * 3));
    }
    EXPECT_TRUE(reader.Exhausted());
    EXPECT_EQ(heard, expected);
}

// A reader for the output waits, file open, to be told the output's format, then hands out the
// sound in it: as long as the file, at the output's rate, on every speaker, at the same pitch.
TEST_F(SoundReaderTest, ConvertsToTheOutputsFormatOnceToldIt)
{
    const std::string path = Path("mono.wav");
    ASSERT_TRUE(tonefiles::WriteTone(path, 441, 1.0, 22050, 1));
    Wakes wakes;
    SoundReader reader(*SoundFile::Find(path), wakes.Callback(), SoundReader::Conversion::ToOutputFormat);
    ASSERT_EQ(wakes.WaitWhileOpening(reader), SoundReader::State::Opened);
    float none[2];
    EXPECT_EQ(reader.Read(none, 1), 0u);

    const OutputFormat output{44100, OutputFormat::WaveSpeakers(2)};
    reader.SetOutputFormat(output);
    std::vector<float> heard;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!reader.Exhausted() && std::chrono::steady_clock::now() < deadline) {
        std::vector<float> out(4096 * 2);
        const std::size_t got = reader.Read(out.data(), 4096);
        heard.insert(heard.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got * 2));
    }
    EXPECT_TRUE(reader.ConvertsTo(output));
    EXPECT_TRUE(reader.SameFormatAs(44100, 2));
    EXPECT_NEAR(static_cast<double>(heard.size() / 2), 44100.0, 2.0);
    int crossings = 0;
    int unequal = 0;
    for (std::size_t i = 2; i < heard.size(); i += 2) {
        unequal += heard[i] != heard[i + 1];
        crossings += (heard[i - 2] < 0) != (heard[i] < 0);
    }
    EXPECT_EQ(unequal, 0);
    EXPECT_NEAR(crossings, 2 * 441, 4);
}

TEST_F(SoundReaderTest, AFileThatIsNotASoundFails)
{
    const std::string path = Path("text.wav");
    std::ofstream(path) << "This is not a wave file, only its name says so.\n";
    Wakes wakes;
    SoundReader reader(*SoundFile::Find(path), wakes.Callback());

    EXPECT_EQ(wakes.WaitWhileOpening(reader), SoundReader::State::Failed);
    EXPECT_TRUE(reader.Exhausted());
    float frame[2];
    EXPECT_EQ(reader.Read(frame, 1), 0u);
}

// Readers given up while their threads still read (a key held down in the file list) leave no
// thread behind: each ends on its own once it sees it was given up.
TEST_F(SoundReaderTest, ReadersGivenUpLeaveNoThreadBehind)
{
    const std::string path = Path("long.wav");
    ASSERT_TRUE(tonefiles::WriteTone(path, 440, 5.0));
    const auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator{});
    };
    const auto before = threads();
    for (int i = 0; i < 50; ++i) {
        SoundReader reader(*SoundFile::Find(path), [] {});
        if (i % 2)
            std::this_thread::sleep_for(1ms);
    }
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (threads() > before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(threads(), before);
}

} // namespace
