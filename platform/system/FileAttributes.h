// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/system/WinTypes.h"

#include <string>
#include <string_view>
#include <sys/stat.h>

namespace plat
{

// Attribute word of a path text, INVALID_FILE_ATTRIBUTES on failure (last error 2, 3, 5, 21, 53,
// 206; 123 for an empty text, or a '*' or '?' in a name where nothing has that name as written).
// Symbolic links count as what they point to; a dangling link is not there. A text ending in a
// separator names a folder: a file's name followed by one is path not found (3).
DWORD GetFileAttributesA(const std::string& path);

// The attribute word of a file of this name with this status:
//   folder 0x10; archive 0x20 for regular files; system 0x04 for sockets, FIFOs and devices;
//   read-only 0x01 when nobody may write it; hidden 0x02 for names starting with '.' (but not
//   "." and "..").
DWORD AttributesFromStat(std::string_view name, const struct stat& st);

} // namespace plat
