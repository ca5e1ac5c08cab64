// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A sound output under test against a real, private server with a null sink (see PulseServer):
// what reaches the sink is recorded from its monitor and checked for the right tone, clean ends and
// silence. The fixture of each output's test derives from it, and runs the cases every output must
// pass there (ServerOutputFixtureCases.cpp) beside its own.

#include "platform/sound/PlaySound.h"
#include "platform/sound/PulseStream.h"
#include "platform/sound/SoundOutput.h"
#include "support/EventLog.h"
#include "support/PulseServer.h"
#include "support/ScopedEnvironment.h"

#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ServerOutputFixture : public ::testing::Test
{
protected:
    using Event = EventLog::Event;
    using Clock = EventLog::Clock;

    static constexpr std::uint32_t Play = plat::PlayRequest;
    static constexpr std::uint32_t Stop = plat::StopRequest;
    // A 0.5-amplitude tone moves at most 0.5 * 2 * pi * f / rate between samples (0.063 at 880 Hz),
    // and the tones end on a whole cycle; a sound cut off without a fade jumps by up to its full
    // amplitude, more than this nine times in ten.
    static constexpr float ClickStep = 0.08f;

    // The bounds on how soon the output reports something come from its own deadlines. It waits
    // ConnectTimeout for a server that does not answer: a sound dropped at once (no server at all)
    // comes well before that, and one given up on a hung server comes by then, late only by what a
    // busy machine adds, well before a second such wait could be over.
    static constexpr auto ConnectTimeout =
        std::chrono::milliseconds(plat::SoundOutput::ConnectTimeoutMilliseconds);
    static constexpr auto DroppedAtOnceBy = ConnectTimeout / 2;
    static constexpr auto GivenUpBy = ConnectTimeout * 3 / 2;
    // A cut or a stop lands just past what the server has taken, at most a buffer ahead of what is
    // heard (on PipeWire, the stream asks the graph for no more latency than that buffer); the
    // bound leaves twice as much again for the server's report of where it is and for a busy
    // machine.
    static constexpr auto CutEndedBy = 3 * std::chrono::milliseconds(plat::PulseStream::BufferMilliseconds);

    using MakeOutput = std::function<std::shared_ptr<plat::SoundOutput>()>;
    // `environment` is set for the fixture's life, before the server is made: its
    // TONKARO_SOUND_SERVER picks the server (none: the one the environment names).
    // `notInstalled` says why a case is skipped where the server's programs are missing.
    ServerOutputFixture(MakeOutput makeOutput, const char* notInstalled,
                        const std::vector<ScopedEnvironment::Variable>& environment = {},
                        PulseServer::Found found = PulseServer::Found::Named);
    // Starts the server, and installs the output with its events going to log_.
    void SetUp() override;
    void TearDown() override;

    std::string Tone(double hz, double seconds, int rate = 44100, int channels = 2);

    // On a machine so busy that the server starved (an underflow: a gap was heard), a gap jumps
    // like a click and everything comes late; the checks of clicks and timing then mean nothing
    // and are left out, with a note.
    bool Calm(const char* check);
    // The playback streams left on the server once their sounds are over; streams go a moment after
    // their end was reported, so this waits a little for none.
    int StreamsLeft();
    // Asks for `file` on a thread of its own, as the program's GUI thread would, while the server is
    // gone, hung or mute: what the request returned, or nothing when it had not returned within the
    // output's deadline for the server. A request that waited for such a server could not return
    // before the output gave up on it, and while the server hangs, not at all.
    static std::optional<bool> PlayReturnedInTime(const std::string& file);
    // A click shows as a big jump between samples.
    void ExpectNoClick(const Recording& heard);

    // The cases every output passes, each named after what it shows.
    void ATonePlaysWholeAtItsFrequencyWithoutClicks();
    // The old sound fades out and its stream is gone before the new one starts; the cut is heard
    // within a few tens of milliseconds.
    void ACutOffIsQuickCleanAndNeverOverlapsTheNextSound();
    // The next sound is heard whole, from its first frame, whether its format is the stream's or
    // not; the server never holds two of ours.
    void ACutToEitherFormatIsHeardWholeWithOneStreamAtATime();
    void StopEndsTheSoundAtOnceWithoutAClickAndSilenceFollows();
    // A server that dies takes the sound with it, requests made while it is gone return at once and
    // are dropped, and once it is back the next request is heard again.
    void TheServerGoingAwayNeitherHangsNorSilencesLaterSounds();
    // The program ends with a sound playing and sends no stop: the output made for the first
    // request is destroyed with the other statics at exit, and that must neither hang nor crash,
    // with the server there, hung (holding streams the output let go before the server answered
    // them) or gone.
    void LeavingTheProgramWhileASoundPlaysNeitherHangsNorCrashes();
    // A server that hangs with the connection made: it answers nothing about new streams. Requests
    // still return at once; the sounds asked for meanwhile are given up within the connection
    // deadline and are not heard when the server comes back, and no stream of theirs stays on the
    // server.
    void AHungServerNeitherPlaysLateSoundsNorKeepsTheirStreams();
    // Holding an arrow key down through a list: a request every few milliseconds, each cutting off
    // the one before, most of them before their stream is even ready. Every sound that started ends
    // before the next starts, and the last one plays whole.
    void RequestsInQuickSuccessionNeverOverlapAndTheLastPlaysWhole();
    // Sounds cut off while the server is still creating their stream: the server never holds two of
    // ours, not even for a moment, and none is left behind, where it would stay for the life of the
    // program, silent, with its buffers on both sides.
    void StreamsCutOffWhileBeingCreatedAreNeverTwoOnTheServerNorLeftThere();
    // No server when the program makes its first request: the request returns at once and is
    // dropped, nothing is reported, and once a server is there the next request is heard.
    void NoServerAtTheFirstRequestNeitherHangsNorSilencesLaterSounds();

    ScopedEnvironment environment_;
    MakeOutput makeOutput_;
    const char* notInstalled_;
    QTemporaryDir dir_;
    PulseServer server_;
    EventLog log_;
    std::shared_ptr<plat::SoundOutput> output_;
};
