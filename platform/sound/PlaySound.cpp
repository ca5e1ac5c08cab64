// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/PlaySound.h"

#include "platform/sound/SoundFile.h"
#include "platform/sound/SoundOutput.h"
#include "platform/system/PathConversion.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace plat
{

namespace
{

constexpr std::uint32_t PlayRequest = SND_FILENAME | SND_NOWAIT | SND_NODEFAULT | SND_ASYNC;
constexpr std::uint32_t StopRequest = SND_PURGE;

// A relative name (no drive, no root) is left to the kernel to resolve against the working
// directory, which always is the program's current directory; so it is taken at the moment of the
// request, whoever moved there. Names on a drive or from a root go through the drive map.
std::string PosixNameOf(std::string_view pathText)
{
    const bool onDrive = pathText.size() >= 2 && pathText[1] == ':';
    const bool fromRoot = !pathText.empty() && pathText.front() == '\\';
    if (onDrive || fromRoot)
        return PosixPathOf(pathText);
    std::string name(pathText);
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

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
