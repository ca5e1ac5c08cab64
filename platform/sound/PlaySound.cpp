// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/PlaySound.h"

#include "platform/sound/SoundFile.h"
#include "platform/sound/SoundOutput.h"
#include "platform/system/PathConversion.h"

namespace plat
{

namespace
{

// Only the name is looked at here; the output opens and reads the file in the background. A
// sound that cannot be played still ends the one that was playing: the request replaces it with
// silence.
bool Play(const char* pathText)
{
    auto file = SoundFile::Find(PosixNameOf(pathText));
    if (!file) {
        SoundOutput::Current()->Stop();
        return false;
    }
    return SoundOutput::Current()->Play(std::move(*file));
}

} // namespace

bool PlaySoundA(const char* pszSound, void* /*hmod*/, std::uint32_t fdwSound)
{
    try {
        if (fdwSound == PlayRequest && pszSound)
            return Play(pszSound);
        if (fdwSound == StopRequest && !pszSound) {
            SoundOutput::Current()->Stop();
            return true;
        }
    } catch (...) {
        // A sound that cannot be played is simply not heard; nothing is reported.
    }
    return false;
}

} // namespace plat
