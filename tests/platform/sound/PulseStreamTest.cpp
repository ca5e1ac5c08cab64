// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The stream against a real, private PulseAudio server: what the server reports of where it is
// reaches the cut's plan, so a cut lands past what the sink has already read, where the whole of
// the next sound's start is heard.
#include "platform/sound/PulseStream.h"

#include "platform/sound/PulseConnection.h"
#include "platform/sound/SoundReader.h"
#include "support/PulseServer.h"
#include "support/ToneFiles.h"

#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>

using plat::PulseConnection;
using plat::PulseStream;
using plat::SoundFile;
using plat::SoundReader;
using namespace std::chrono_literals;

namespace
{

// Runs the stream's main loop on the test's thread and keeps what the stream told.
class StreamDriver final : public PulseStream::Listener
{
public:
    StreamDriver() : loop_(pa_mainloop_new()), api_(pa_mainloop_get_api(loop_))
    {
        connection_ = std::make_unique<PulseConnection>(
            api_, [] {}, [] {});
    }
    ~StreamDriver()
    {
        stream_.reset();
        connection_.reset();
        pa_mainloop_free(loop_);
    }

    // Turns the loop until `done` holds, for at most `limit`.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            pa_mainloop_iterate(loop_, 0, nullptr);
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }

    std::unique_ptr<SoundReader> Reader(const std::string& path)
    {
        return std::make_unique<SoundReader>(
            *SoundFile::Find(path), [] {}, SoundReader::Conversion::ToOutputFormat);
    }

    PulseConnection& Connection() { return *connection_; }
    pa_mainloop_api* Api() { return api_; }
    std::unique_ptr<PulseStream> stream_;
    bool ready_ = false;
    bool started_ = false;
    bool timed_ = false;
    std::optional<pa_timing_info> timing_;

private:
    void StreamReady() override { ready_ = true; }
    void StreamStarted() override { started_ = true; }
    void StreamUnderflow() override {}
    void SoundHeardToItsEnd() override {}
    void StreamDone() override {}
    void StreamTiming(const pa_timing_info* timing) override
    {
        timed_ = true;
        if (timing)
            timing_ = *timing;
    }

    pa_mainloop* loop_;
    pa_mainloop_api* api_;
    std::unique_ptr<PulseConnection> connection_;
};

TEST(PulseStreamTest, ACutLandsPastWhatTheSinkHasRead)
{
    if (!PulseServer::Installed())
        GTEST_SKIP() << "pulseaudio, pactl or parec not installed";
    PulseServer server;
    ASSERT_TRUE(server.Start()) << server.Log();
    QTemporaryDir dir;
    const std::string low = dir.filePath("low.wav").toStdString(),
                      high = dir.filePath("high.wav").toStdString();
    ASSERT_TRUE(tonefiles::WriteTone(low, 440, 3.0));
    ASSERT_TRUE(tonefiles::WriteTone(high, 880, 0.4));

    StreamDriver driver;
    ASSERT_TRUE(driver.Connection().Connect());
    ASSERT_TRUE(driver.RunUntil([&] { return driver.Connection().Ready(); }));
    timeval readyBy{};
    pa_timeval_add(pa_gettimeofday(&readyBy), 3 * PA_USEC_PER_SEC);
    driver.stream_ = PulseStream::Create(driver.Connection(), driver.Api(), readyBy, driver);
    ASSERT_TRUE(driver.stream_);
    ASSERT_TRUE(driver.RunUntil([&] { return driver.ready_; }));
    auto first = driver.Reader(low);
    first->SetOutputFormat(driver.stream_->Format());
    ASSERT_TRUE(driver.RunUntil([&] { return first->Progress() == SoundReader::State::Ready; }));
    driver.stream_->Start(std::move(first));
    ASSERT_TRUE(driver.RunUntil([&] { return driver.started_; }));
    driver.RunUntil([] { return false; }, 300ms);

    auto second = driver.Reader(high);
    second->SetOutputFormat(driver.stream_->Format());
    driver.stream_->AskTiming();
    ASSERT_TRUE(
        driver.RunUntil([&] { return driver.timed_ && second->Progress() == SoundReader::State::Ready; }));
    ASSERT_TRUE(driver.timing_);
    driver.stream_->CutTo(std::move(second), &*driver.timing_);

    const auto& cut = driver.stream_->LastCutMade();
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->position.playing);
    EXPECT_GT(cut->position.sinkLatency, 0);
    const auto& at = cut->position;
    std::cout << "read " << at.read << ", since " << at.sinceReport << ", sink latency " << at.sinkLatency
              << ", cut from " << cut->plan.from << "\n";
    EXPECT_GE(cut->plan.from, at.read + at.sinceReport + at.sinkLatency);
}

} // namespace
