// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/PosixErrors.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace plat
{

namespace
{

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A path that stat cannot reach is neither folder nor non-folder, so this is not the negation of
// IsFolder.
bool IsNonFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string ParentOf(std::string_view path)
{
    // "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

} // namespace

DWORD ErrorFromErrno(int error, std::string_view posixPath, bool folderWanted)
{
    switch (error) {
    case ENOENT:
        // ENOENT does not say which part is missing, so the parent is looked at: for "/a/b/x" an
        // existing "/a/b" gives 2, a missing one 3.
        return IsFolder(ParentOf(posixPath)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
        // A file in the middle of the path also raises ENOTDIR; stat then fails on the whole path
        // and the result stays 3.
        return folderWanted && IsNonFolder(std::string(posixPath)) ? ERROR_DIRECTORY : ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEDIUM:
        return ERROR_NOT_READY;
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_GEN_FAILURE;
    }
}

} // namespace plat
