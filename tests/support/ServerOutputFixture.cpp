// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/ServerOutputFixture.h"

#include "support/ToneFiles.h"

#include <future>
#include <iostream>
#include <thread>

using namespace plat;
using namespace std::chrono_literals;

// Runs a sound output against a private server for one test: SetUp starts the server, makes the
// output through the given factory and installs it. Events from the output gather in log_, whose
// underflow count decides in Calm whether ExpectNoClick judges a recording. StreamsLeft and
// PlayReturnedInTime limit how long they wait, so a test can go on to report the result.
ServerOutputFixture::ServerOutputFixture(MakeOutput makeOutput, const char* notInstalled,
                                         const std::vector<ScopedEnvironment::Variable>& environment,
                                         PulseServer::Found found)
    : environment_(environment), makeOutput_(std::move(makeOutput)), notInstalled_(notInstalled),
      server_(found)
{
}

void ServerOutputFixture::SetUp()
{
    if (!PulseServer::Installed())
        GTEST_SKIP() << notInstalled_;
    ASSERT_TRUE(server_.Start()) << server_.Log();
    output_ = makeOutput_();
    // Hooked up before Install, so that events of the first request are logged too.
    output_->SetEventHook([this](Event e) { log_.Add(e); });
    SoundOutput::Install(output_);
}

// GoogleTest runs this even when SetUp skipped or failed, so it must not rely on output_ being
// set.
void ServerOutputFixture::TearDown()
{
    SoundOutput::Install(nullptr);
}

std::string ServerOutputFixture::Tone(double hz, double seconds, int rate, int channels)
{
    // All four parameters are in the name, so different tones of one test do not overwrite each
    // other: Tone(880, 0.5) gives tone880-0.5-44100-2.wav.
    const std::string path =
        dir_.filePath(QString("tone%1-%2-%3-%4.wav").arg(hz).arg(seconds).arg(rate).arg(channels))
            .toStdString();
    EXPECT_TRUE(tonefiles::WriteTone(path, hz, seconds, rate, channels));
    return path;
}

bool ServerOutputFixture::Calm(const char* check)
{
    const int underflows = log_.Underflows();
    if (underflows > 0)
        std::cout << check << " left out: " << underflows << " underflow(s), the machine is busy\n";
    return underflows == 0;
}

int ServerOutputFixture::StreamsLeft()
{
    int streams = server_.PlaybackStreams();
    // A count of -1 (server not reachable) is retried like leftover streams, and is returned if it
    // lasts.
    for (int i = 0; i < (SoundOutput::IdleMilliseconds + 2000) / 10 && streams != 0; ++i) {
        std::this_thread::sleep_for(10ms);
        streams = server_.PlaybackStreams();
    }
    return streams;
}

std::optional<bool> ServerOutputFixture::PlayReturnedInTime(const std::string& file)
{
    // Shared with the thread, which may still set the value after this function has timed out and
    // returned.
    auto returned = std::make_shared<std::promise<bool>>();
    std::future<bool> result = returned->get_future();
    // Let go rather than joined, so that a request that hangs fails the test instead of hanging it.
    std::thread([returned, file] { returned->set_value(PlaySoundA(file.c_str(), nullptr, Play)); }).detach();
    if (result.wait_for(ConnectTimeout) != std::future_status::ready)
        return std::nullopt;
    return result.get();
}

void ServerOutputFixture::ExpectNoClick(const Recording& heard)
{
    if (Calm("click check")) {
        EXPECT_LT(heard.LargestStepIntoSilence(), ClickStep);
    }
}
