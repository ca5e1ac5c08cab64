// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/SoundOutput.h"

#include "platform/sound/PipeWireOutput.h"

#include <mutex>

namespace plat
{

namespace
{

std::mutex selectionMutex;

// Destroyed at exit like any static, also while a sound plays: the output's destructor ends its
// thread without waiting for the sound or the server.
std::shared_ptr<SoundOutput>& Selected()
{
    static std::shared_ptr<SoundOutput> output;
    return output;
}

} // namespace

std::shared_ptr<SoundOutput> SoundOutput::Current()
{
    std::lock_guard lock(selectionMutex);
    auto& output = Selected();
    if (!output)
        output = std::make_shared<PipeWireOutput>();
    return output;
}

void SoundOutput::Install(std::shared_ptr<SoundOutput> output)
{
    std::lock_guard lock(selectionMutex);
    Selected() = std::move(output);
}

} // namespace plat
