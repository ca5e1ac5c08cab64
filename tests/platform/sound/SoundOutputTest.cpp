// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The output the program gets, SoundOutput::Current(), chosen at run time by the server it finds:
// a request through PlaySoundA against a private server is heard, and its stream shows which way it
// went.
#include "platform/sound/SoundOutput.h"

#include "platform/sound/PlaySound.h"
#include "support/EventLog.h"
#include "support/PulseServer.h"
#include "support/ScopedEnvironment.h"
#include "support/ToneFiles.h"

#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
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

struct Server {
    const char* name;
    const char* soundServer; // TONKARO_SOUND_SERVER: the server PulseServer starts
    PulseServer::Found found;
    // PULSE_SERVER names it the way a server on another machine is named (over TCP).
    bool namedAsElsewhere;
    // The client.api of the stream the sound plays in: pipewire-pulse's for a PulseAudio client on
    // PipeWire, none for PipeWire's own clients (and on PulseAudio).
    const char* api;
};

void PrintTo(const Server& server, std::ostream* out)
{
    *out << server.name;
}

class SoundOutputTest : public ::testing::TestWithParam<Server>
{
protected:
    SoundOutputTest()
        : environment_{{"TONKARO_SOUND_SERVER", GetParam().soundServer},
                       {"PIPEWIRE_QUANTUM", PulseServer::DesktopQuantum}},
          server_(GetParam().found)
    {
    }
    void SetUp() override
    {
        if (!PulseServer::Installed())
            GTEST_SKIP() << GetParam().soundServer << "'s programs, pactl or parec not installed";
        ASSERT_TRUE(server_.Start()) << server_.Log();
        if (GetParam().namedAsElsewhere) {
            const std::string address = server_.ListenOverTcp();
            ASSERT_FALSE(address.empty()) << "the server does not listen over TCP";
            elsewhere_.emplace(std::initializer_list<ScopedEnvironment::Variable>{{"PULSE_SERVER", address}});
        }
        SoundOutput::Install(nullptr);
        SoundOutput::Current()->SetEventHook([this](Event e) { log_.Add(e); });
    }
    void TearDown() override { SoundOutput::Install(nullptr); }

    ScopedEnvironment environment_;
    QTemporaryDir dir_;
    PulseServer server_;
    std::optional<ScopedEnvironment> elsewhere_;
    EventLog log_;
};

// With PulseAudio alone the sound can only go through PulseAudio; on PipeWire it goes over
// PipeWire's own protocol, whether PULSE_SERVER names its local service or nothing, and through
// the PulseAudio protocol (pipewire-pulse here) where PULSE_SERVER names a server elsewhere.
TEST_P(SoundOutputTest, CurrentPlaysThroughTheServerItFinds)
{
    const std::string tone = dir_.filePath("tone.wav").toStdString();
    ASSERT_TRUE(tonefiles::WriteTone(tone, 660, 1.0));
    ASSERT_TRUE(server_.StartRecording());

    EXPECT_TRUE(PlaySoundA(tone.c_str(), nullptr, PlayRequest));
    ASSERT_TRUE(log_.WaitFor(Event::Started, 1));
    EXPECT_EQ(server_.PlaybackStreamsProperty("client.api"), std::vector<std::string>{GetParam().api});
    ASSERT_TRUE(log_.WaitFor(Event::Ended, 1));
    std::this_thread::sleep_for(150ms);
    const Recording heard = server_.StopRecording();

    EXPECT_NEAR(heard.DominantFrequency(), 660, 3);
    EXPECT_NEAR(heard.AudibleFrames() / 44100.0, 1.0, 0.05);
}

constexpr auto InRuntimeFolder = PulseServer::Found::InRuntimeFolder;
constexpr auto Named = PulseServer::Found::Named;
INSTANTIATE_TEST_SUITE_P(, SoundOutputTest,
                         ::testing::Values(Server{"PulseAudio", "pulseaudio", InRuntimeFolder, false, ""},
                                           Server{"PipeWire", "pipewire", InRuntimeFolder, false, ""},
                                           Server{"PipeWireNamedLocally", "pipewire", Named, false, ""},
                                           Server{"PipeWireNamedAsElsewhere", "pipewire", Named, true,
                                                  "pipewire-pulse"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
