// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/PathConversion.h"

#include "platform/system/CurrentDirectory.h"
#include "platform/system/DriveMap.h"
#include "platform/system/LexicalPath.h"
#include "platform/system/PosixErrors.h"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace plat
{

namespace
{

// Bytes that no part of a path text can hold anywhere: a backslash would split the part, a NUL end
// the whole text.
constexpr std::string_view NeverInAPart("\\\0", 2);

// The parts of a POSIX path, with "", "." and ".." taken out lexically.
std::vector<std::string_view> NormalisedParts(std::string_view posix)
{
    std::vector<std::string_view> parts;
    ApplyPathParts(parts, posix, '/');
    return parts;
}

PathLocation Failure(DWORD code)
{
    PathLocation location;
    location.error = code;
    return location;
}

} // namespace

std::string PathTextFromPosix(std::string_view posix)
{
    if (posix.empty() || posix.find_first_of(NeverInAPart) != std::string_view::npos)
        return {};
    if (posix.front() != '/') {
        if (posix.find(':') != std::string_view::npos)
            return {};
        std::string text(posix);
        std::replace(text.begin(), text.end(), '/', '\\');
        return text;
    }

    std::string path;
    for (std::string_view part : NormalisedParts(posix)) {
        path += '/';
        path += part;
    }
    if (path.empty())
        path = "/";
    const Drive* drive = DriveMap::Current().FindPosix(path);
    if (!drive)
        return {};
    std::string rest = drive->root == "/" ? path : path.substr(drive->root.size());
    if (rest.find(':') != std::string::npos)
        return {};
    std::replace(rest.begin(), rest.end(), '/', '\\');
    if (rest.empty())
        rest = "\\";
    return std::string{drive->letter, ':'} + rest;
}

std::string PosixPathOf(std::string_view pathText)
{
    return LocatePathText(pathText).posix;
}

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

PathLocation LocatePathText(std::string_view pathText)
{
    const FullPathText full = CurrentDirectory::Resolve(pathText);
    if (full.error != ERROR_SUCCESS)
        return Failure(full.error);
    if (full.text.size() >= MAX_PATH)
        return Failure(ERROR_FILENAME_EXCED_RANGE);

    const DriveMap& map = DriveMap::Current();
    PathLocation location;
    std::string_view rest;
    if (full.rootLength == 2) {
        location.drive = map.Find(full.text[0]);
        if (!location.drive)
            return Failure(ERROR_PATH_NOT_FOUND);
        rest = std::string_view(full.text).substr(2);
    } else {
        std::size_t matched = 0;
        location.drive = map.FindRemote(full.text, &matched);
        if (!location.drive)
            return Failure(ERROR_BAD_NETPATH);
        rest = std::string_view(full.text).substr(matched);
    }
    if (!location.drive->mediumPresent)
        return Failure(ERROR_NOT_READY);

    location.isRoot = rest.empty() || rest == "\\";
    const std::string& root = location.drive->root;
    location.posix = root == "/" ? std::string() : root;
    if (!location.isRoot)
        location.posix += rest;
    if (location.posix.empty())
        location.posix = "/";
    std::replace(location.posix.begin(), location.posix.end(), '\\', '/');
    location.text = full.text;
    location.wildcards = full.wildcards;
    location.trailingSeparator = full.trailingSeparator;
    return location;
}

DWORD AccessError(const PathLocation& location, int error, bool folderWanted)
{
    // An ejected stick or disc leaves its mount point empty or gone; say so as the medium's absence.
    if ((error == ENOENT || error == ENOTDIR) && location.drive && location.drive->ownMount &&
        !DriveMap::IsMountPoint(location.drive->root))
        return ERROR_NOT_READY;
    const DWORD code = ErrorFromErrno(error, location.posix, folderWanted);
    // A '*' or '?' that names nothing as written is a pattern, which names no single place. (A
    // Linux name may hold them: then the text names that file or folder, as any other name.)
    if (location.wildcards && (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND))
        return ERROR_INVALID_NAME;
    return code;
}

} // namespace plat
