// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/system/WinTypes.h"

#include <string>
#include <string_view>

namespace plat
{

struct Drive;

// Path texts (drive letters, backslashes) are how the program names files; the file system
// underneath speaks POSIX. These functions are the only crossing between the two. Names are
// bytes and cross unchanged, whether or not they are valid UTF-8.

// A POSIX path (from the command line or a drop) as a path text: an absolute path, with "." and
// ".." taken out lexically, becomes a path on the drive whose root matches longest; a relative path
// stays relative, with backslashes. Empty when no drive covers the path or a part of it holds a
// backslash, a colon or a NUL (a path text cannot carry them: it would split the part, read it as
// a drive, or end at the NUL, and so name another file).
std::string PathTextFromPosix(std::string_view posix);

// The absolute POSIX path of a path text. A relative text is resolved against the current
// directory. Empty when the text names no place (unknown drive, unmounted network share).
std::string PosixPathOf(std::string_view pathText);

// Where a path text lies: its full path text, its drive and its POSIX path.
struct PathLocation {
    DWORD error = ERROR_SUCCESS; // 3 unknown drive, 21 no medium, 53 unmounted share, 123, 206
    std::string text;            // full path text
    std::string posix;
    const Drive* drive = nullptr;
    bool isRoot = false;            // the root of its drive
    bool wildcards = false;         // see FullPathText: a name written with * or ?
    bool trailingSeparator = false; // see FullPathText: names a folder or nothing
};
PathLocation LocatePathText(std::string_view pathText);

// The POSIX name under which a file named by a path text is opened at once. A relative text (no
// drive, no root) stays relative, with slashes: the kernel resolves it against the working
// directory, which always is the current directory, at the moment of the open. Texts on a drive or
// from a root are PosixPathOf.
std::string PosixNameOf(std::string_view pathText);

// The failure code of a POSIX call on a located path that failed with errno error (see
// ErrorFromErrno); a missing path on a drive whose volume has been unmounted is "not ready", and a
// missing one whose text holds a wildcard is no valid name (123).
DWORD AccessError(const PathLocation& location, int error, bool folderWanted);

} // namespace plat
