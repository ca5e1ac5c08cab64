// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/system/WinTypes.h"

#include <string>

namespace plat
{

// Directory search. The pattern is a path text whose last part may hold '*' and '?'; matching
// ignores case and sees long names only. "." and ".." come first in folders below a root, as
// entries of the search; names holding a backslash, or a colon after their first byte, cannot be
// carried by a path text (they would read as folders or as a drive) and are left out. A name without
// wildcards is looked up directly first and found ignoring case otherwise. Fails with ERROR_FILE_NOT_FOUND
// when nothing matches (or the pattern is empty), else by cause: 3 missing folder or drive, 5 not allowed, 21
// no medium, 53 unmounted share, 123 a wildcard in the folder part where no folder has that name as written
// or a file as the folder, 206 too long.
HANDLE FindFirstFileA(const std::string& pattern, WIN32_FIND_DATAA& data);
// The same search; limited to directories it skips every entry the folder listing already marks
// as no folder (a regular file, a FIFO, a device), which saves looking at each of them. Links and
// entries of unknown kind are looked at as usual, so a caller still checks the folder bit.
HANDLE FindFirstFileExA(const std::string& pattern, FINDEX_SEARCH_OPS search, WIN32_FIND_DATAA& data);
// The next result; false with ERROR_NO_MORE_FILES at the end.
bool FindNextFileA(HANDLE search, WIN32_FIND_DATAA& data);
bool FindClose(HANDLE search);

} // namespace plat
