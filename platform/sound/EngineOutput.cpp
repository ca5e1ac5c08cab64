// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/EngineOutput.h"

#include "platform/sound/SoundEngine.h"

namespace plat
{

EngineOutput::EngineOutput(std::shared_ptr<SoundEngine> engine) : engine_(std::move(engine))
{
    if (!engine_->Usable())
        return;
    // The thread keeps the engine alive, so it may outlive this object if it has to be let go.
    thread_ = std::thread([engine = engine_] { engine->RunUntilQuit(); });
}

// The loop ends within a moment: no file is read on its thread. The wait is bounded all the same,
// so that leaving the program never hangs.
EngineOutput::~EngineOutput()
{
    if (!thread_.joinable())
        return;
    engine_->PostQuit();
    if (engine_->WaitUntilDone(std::chrono::milliseconds(500)))
        thread_.join();
    else
        thread_.detach();
}

bool EngineOutput::Play(SoundFile file)
{
    if (engine_->Usable())
        engine_->PostPlay(std::move(file));
    return true;
}

void EngineOutput::Stop()
{
    if (engine_->Usable())
        engine_->PostStop();
}

void EngineOutput::SetEventHook(EventHook hook)
{
    engine_->SetEventHook(std::move(hook));
}

} // namespace plat
