// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/Volumes.h"

#include "platform/system/AsciiCase.h"
#include "platform/system/CurrentDirectory.h"
#include "platform/system/DriveMap.h"
#include "platform/system/LastError.h"

#include <atomic>

namespace plat
{

namespace
{

// The drive of a root text: "c:\", "c:", "\\server\share\", or "" for the current directory's.
// Sets *known to false when the text is no root of any drive.
const Drive* DriveOfRoot(std::string root)
{
    if (root.empty()) {
        // Resolving the current directory serves only to learn its root length: "C:\Music" has 2,
        // so root becomes "C:".
        const std::string current = CurrentDirectory::Text();
        const FullPathText full = CurrentDirectory::Resolve(current);
        root = current.substr(0, full.rootLength);
    }
    const DriveMap& map = DriveMap::Current();
    // A longer text such as "c:\x" fails this test and the network one below, and so ends as no
    // root.
    if (root.size() >= 2 && root.size() <= 3 && IsAsciiLetter(root[0]) && root[1] == ':' &&
        (root.size() == 2 || root[2] == '\\' || root[2] == '/'))
        return map.Find(root[0]);
    if (root.size() > 2 && root[0] == '\\' && root[1] == '\\') {
        // One closing backslash is dropped so that the length can equal the matched length below.
        if (root.back() == '\\')
            root.pop_back();
        std::size_t matched = 0;
        const Drive* drive = map.FindRemote(root, &matched);
        // A match shorter than the text means that it goes on below the share, which makes it a
        // folder and no root.
        return drive && matched == root.size() ? drive : nullptr;
    }
    return nullptr;
}

// Atomic, so that SetErrorMode swaps in one step and each concurrent caller gets the very value it
// replaced.
std::atomic<UINT> errorMode{0};

} // namespace

DWORD GetLogicalDrives()
{
    DWORD mask = 0;
    // Letter 'C' sets bit 2, value 4; the shift relies on upper-case letters.
    for (const Drive& drive : DriveMap::Current().Drives())
        mask |= DWORD{1} << (drive.letter - 'A');
    return mask;
}

UINT GetDriveTypeA(const std::string& root)
{
    const Drive* drive = DriveOfRoot(root);
    // The medium is not looked at here, so a drive without one still reports its type.
    return drive ? drive->type : DRIVE_NO_ROOT_DIR;
}

bool GetVolumeInformationA(const std::string& root, std::string* label, DWORD* fileSystemFlags)
{
    const Drive* drive = DriveOfRoot(root);
    if (!drive) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (!drive->mediumPresent) {
        SetLastError(ERROR_NOT_READY);
        return false;
    }
    // The outputs are written only after both checks, so a failed call leaves them untouched.
    if (label)
        *label = DriveMap::Current().Label(*drive);
    if (fileSystemFlags)
        *fileSystemFlags =
            FILE_CASE_PRESERVED_NAMES | (drive->caseSensitive ? FILE_CASE_SENSITIVE_SEARCH : 0);
    return true;
}

UINT SetErrorMode(UINT mode)
{
    return errorMode.exchange(mode);
}

DWORD WNetGetConnectionA(const std::string& local, std::string& remote)
{
    DWORD result = NO_ERROR;
    // Exactly two characters are accepted: "X:\" is already a bad device here, though DriveOfRoot
    // takes it.
    if (local.size() != 2 || !IsAsciiLetter(local[0]) || local[1] != ':') {
        result = ERROR_BAD_DEVICE;
    } else {
        const Drive* drive = DriveMap::Current().Find(local[0]);
        if (!drive || drive->type != DRIVE_REMOTE || drive->remoteName.empty())
            result = ERROR_NOT_CONNECTED;
        else
            remote = drive->remoteName;
    }
    // The code is both returned and stored as the last error; success leaves the stored one alone.
    if (result != NO_ERROR)
        SetLastError(result);
    return result;
}

} // namespace plat
