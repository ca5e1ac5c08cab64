// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/FileAttributes.h"

#include "platform/system/FileSystemWait.h"
#include "platform/system/LastError.h"
#include "platform/system/PathConversion.h"

#include <cerrno>

namespace plat
{

// Turns a path text into a Windows attribute word: the text is located as a POSIX path, stat
// follows links to the target, and the mode bits and name choose the flags. The lookup goes
// through FileSystemWait::Run, which brings result and last error back to the caller's thread. The
// flag step touches no file system, so a directory search can reuse it on a status it already
// holds.
DWORD AttributesFromStat(std::string_view name, const struct stat& st)
{
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    else if (S_ISREG(st.st_mode))
        attributes |= FILE_ATTRIBUTE_ARCHIVE;
    else
        attributes |= FILE_ATTRIBUTE_SYSTEM; // sockets, FIFOs, devices: never listed, never opened
    // Mode bits decide, not the caller's rights: 0444 is read-only, 0644 is not.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (!name.empty() && name.front() == '.' && name != "." && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

namespace
{

DWORD Fail(DWORD code)
{
    SetLastError(code);
    return INVALID_FILE_ATTRIBUTES;
}

DWORD AttributesOf(const std::string& path)
{
    const PathLocation location = LocatePathText(path);
    if (location.error != ERROR_SUCCESS)
        return Fail(location.error);
    struct stat st;
    if (stat(location.posix.c_str(), &st) != 0)
        return Fail(AccessError(location, errno, false));
    // After a separator only a folder's entries can follow: a file there leaves the path unfound.
    if (location.trailingSeparator && !S_ISDIR(st.st_mode))
        return Fail(ERROR_PATH_NOT_FOUND);
    // A root has no name, so it is never hidden. Without a backslash, npos + 1 wraps to 0 and the
    // whole text is the name.
    const std::string_view name = location.isRoot
                                      ? std::string_view()
                                      : std::string_view(location.text).substr(location.text.rfind('\\') + 1);
    return AttributesFromStat(name, st);
}

} // namespace

DWORD GetFileAttributesA(const std::string& path)
{
    return FileSystemWait::Run([&path] { return AttributesOf(path); });
}

} // namespace plat
