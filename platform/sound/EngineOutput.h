// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/SoundOutput.h"

#include <memory>
#include <thread>

namespace plat
{

class SoundEngine;

// An output whose requests are served by an engine on a thread of its own (see SoundEngine):
// Play() and Stop() only post the request and return.
class EngineOutput : public SoundOutput
{
public:
    // Ends the thread without waiting for the sound or the server; safe at process exit while a
    // sound plays.
    ~EngineOutput() override;
    EngineOutput(const EngineOutput&) = delete;
    EngineOutput& operator=(const EngineOutput&) = delete;

    bool Play(SoundFile file) override;
    void Stop() override;
    void SetEventHook(EventHook hook) override;

protected:
    // Starts the engine's thread, unless the engine is not usable.
    explicit EngineOutput(std::shared_ptr<SoundEngine> engine);

private:
    std::shared_ptr<SoundEngine> engine_;
    std::thread thread_;
};

} // namespace plat
