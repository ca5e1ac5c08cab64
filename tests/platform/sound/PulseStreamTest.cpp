// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The stream against a real, private PulseAudio server: what the server reports of where it is
// reaches the cut's plan, so a cut lands past what the sink has already read, where the whole of
// the next sound's start is heard.
#include "platform/sound/PulseStream.h"

#include "platform/sound/PulseConnection.h"
#include "platform/sound/SoundOutput.h"
#include "platform/sound/SoundReader.h"
#include "support/PulseServer.h"
#include "support/ScopedEnvironment.h"
#include "support/ToneFiles.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>
#include <utility>
#include <vector>

using namespace plat;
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

// Plays a long tone on a fresh stream of a started server, and after a moment cuts to a short
// one with a fresh report of where the server is, the first that is `wanted`; the cut made, or
// none. What the reports told goes to `report` when given.
struct Report {
    int sampleRate = 0;
    pa_usec_t mostSinkLatency = 0; // the most the sink held in any report asked for
};
std::optional<PulseStream::LastCut> CutIntoAPlayingStream(
    const std::function<bool(const pa_timing_info&)>& wanted = [](const pa_timing_info&) { return true; },
    Report* report = nullptr)
{
    QTemporaryDir dir;
    const std::string low = dir.filePath("low.wav").toStdString(),
                      high = dir.filePath("high.wav").toStdString();
    EXPECT_TRUE(tonefiles::WriteTone(low, 440, 3.0));
    EXPECT_TRUE(tonefiles::WriteTone(high, 880, 0.4));

    StreamDriver driver;
    EXPECT_TRUE(driver.Connection().Connect());
    if (!driver.RunUntil([&] { return driver.Connection().Ready(); }))
        return std::nullopt;
    timeval readyBy{};
    pa_timeval_add(pa_gettimeofday(&readyBy), 3 * PA_USEC_PER_SEC);
    driver.stream_ = PulseStream::Create(driver.Connection(), driver.Api(), readyBy, driver);
    if (!driver.stream_ || !driver.RunUntil([&] { return driver.ready_; }))
        return std::nullopt;
    auto first = driver.Reader(low);
    first->SetOutputFormat(driver.stream_->Format());
    if (!driver.RunUntil([&] { return first->Progress() == SoundReader::State::Ready; }))
        return std::nullopt;
    driver.stream_->Start(std::move(first));
    if (!driver.RunUntil([&] { return driver.started_; }))
        return std::nullopt;
    driver.RunUntil([] { return false; }, 300ms);

    auto second = driver.Reader(high);
    second->SetOutputFormat(driver.stream_->Format());
    const auto askedBy = std::chrono::steady_clock::now() + 5s;
    pa_usec_t mostSinkLatency = 0;
    do {
        driver.timed_ = false;
        driver.timing_.reset();
        driver.stream_->AskTiming();
        if (!driver.RunUntil(
                [&] { return driver.timed_ && second->Progress() == SoundReader::State::Ready; }) ||
            !driver.timing_)
            return std::nullopt;
        mostSinkLatency = std::max(mostSinkLatency, driver.timing_->sink_usec);
    } while (!wanted(*driver.timing_) && std::chrono::steady_clock::now() < askedBy);
    if (!wanted(*driver.timing_))
        return std::nullopt;
    if (report)
        *report = {driver.stream_->Format().sampleRate, mostSinkLatency};
    driver.stream_->CutTo(std::move(second), &*driver.timing_, SoundOutput::CutFadeMilliseconds);
    return driver.stream_->LastCutMade();
}

TEST(PulseStreamTest, ACutLandsPastWhatTheSinkHasRead)
{
    if (!PulseServer::Installed())
        GTEST_SKIP() << "pulseaudio, pactl or parec not installed";
    PulseServer server;
    ASSERT_TRUE(server.Start()) << server.Log();

    const auto cut = CutIntoAPlayingStream();
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->position.playing);
    EXPECT_GT(cut->position.sinkLatency, 0);
    const auto& at = cut->position;
    std::cout << "read " << at.read << ", since " << at.sinceReport << ", sink latency " << at.sinkLatency
              << ", cut from " << cut->plan.from << "\n";
    EXPECT_GE(cut->plan.from, at.read + at.sinceReport + at.sinkLatency);
}

// A sink that is about to run out of what it has mixed wakes and mixes a whole block (as much as
// it holds right after a wake) before a write can reach it: a cut asked for just then lands past
// that block, since a sink that does not mix again what is written over would drop what landed
// inside.
TEST(PulseStreamTest, ACutAskedAsTheSinkWakesLandsPastTheBlockItMixes)
{
    if (!PulseServer::Installed())
        GTEST_SKIP() << "pulseaudio, pactl or parec not installed";
    PulseServer server;
    ASSERT_TRUE(server.Start()) << server.Log();

    Report report;
    const auto cut = CutIntoAPlayingStream(
        [](const pa_timing_info& timing) { return timing.playing && timing.sink_usec < 500; }, &report);
    ASSERT_TRUE(cut) << "no report came within 0.5 ms of the sink's wake";
    const auto block = static_cast<Frames>(report.mostSinkLatency *
                                           static_cast<pa_usec_t>(report.sampleRate) / PA_USEC_PER_SEC);
    std::cout << "read " << cut->position.read << ", sink latency " << cut->position.sinkLatency << ", block "
              << block << ", cut from " << cut->plan.from << "\n";
    EXPECT_GT(block, 0);
    EXPECT_GE(cut->plan.from, cut->position.read + block);
}

// PipeWire takes a period of its graph from the stream at every cycle: the stream learns that
// period from the server's requests, and the cut lands where the take that follows its arrival
// starts, a whole number of periods past the reported read index.
TEST(PulseStreamTest, OnPipeWireACutLandsWhereTheNextTakeStarts)
{
    constexpr Frames Quantum = 1024;
    const ScopedEnvironment server{{"TONKARO_SOUND_SERVER", "pipewire"},
                                   {"PIPEWIRE_QUANTUM", std::to_string(Quantum)}};
    if (!PulseServer::Installed())
        GTEST_SKIP() << "PipeWire's servers, pactl or parec not installed";
    PulseServer pipewire;
    ASSERT_TRUE(pipewire.Start()) << pipewire.Log();

    const auto cut = CutIntoAPlayingStream();
    ASSERT_TRUE(cut);
    const auto& at = cut->position;
    ASSERT_TRUE(at.takenByArrival);
    std::cout << "read " << at.read << ", taken by arrival " << *at.takenByArrival << ", cut from "
              << cut->plan.from << "\n";
    EXPECT_EQ(at.takenAhead - Quantum, 48000 * 4 / 1000)
        << "the period learned is the graph's, and the margin";
    EXPECT_EQ(*at.takenByArrival % Quantum, 0);
    EXPECT_EQ(cut->plan.from, at.read + *at.takenByArrival);
}

} // namespace
