// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace plat
{

inline constexpr std::uint32_t SND_ASYNC = 0x1;
inline constexpr std::uint32_t SND_NODEFAULT = 0x2;
inline constexpr std::uint32_t SND_PURGE = 0x40;
inline constexpr std::uint32_t SND_NOWAIT = 0x2000;
inline constexpr std::uint32_t SND_FILENAME = 0x20000;

// The flag words of the two requests served below.
inline constexpr std::uint32_t PlayRequest = SND_FILENAME | SND_NOWAIT | SND_NODEFAULT | SND_ASYNC;
inline constexpr std::uint32_t StopRequest = SND_PURGE;

// Plays or stops a sound of the program. Two requests are served:
//  - play, PlayRequest with a path text naming a wave file (relative names are taken against the
//    current directory at the moment of the call): ends any sound of the program and starts the
//    file in the background. A file that cannot be found, opened or decoded plays nothing, and no
//    default sound is played in its place.
//  - stop, StopRequest with a null name: ends the sound of the program at once.
// Returns at once in both cases, true when the request was handed to the output; a play request
// returns false when nothing under the name is a regular file, or when the output found at once
// that the file cannot be played. Any other request does nothing and returns false. Never throws,
// never shows a message.
bool PlaySoundA(const char* pszSound, void* hmod, std::uint32_t fdwSound);

} // namespace plat
