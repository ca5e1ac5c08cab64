// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/PathRoutines.h"

#include "platform/forms/EInOutError.h"
#include "platform/system/CurrentDirectory.h"
#include "platform/system/FileAttributes.h"
#include "platform/system/FileTime.h"
#include "platform/system/FindFile.h"
#include "platform/system/LastError.h"

namespace browse
{

using namespace plat;

// Tests for files and folders and moves the process current directory, turning a failed move into
// an exception. ReturnToShownFolder tests the folder before it moves, so a folder that has gone is
// passed over instead of raising the error of ChangeDirectory.
bool FolderExists(const std::string& text)
{
    const DWORD attributes = GetFileAttributesA(text);
    // The failure value has every bit set, the directory bit too, so it must be ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(const std::string& name)
{
    WIN32_FIND_DATAA data;
    const HANDLE search = FindFirstFileA(name, data);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    // The first entry found decides, even when the name holds wildcards and more entries would
    // follow.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return false;
    FILETIME local;
    WORD date = 0;
    WORD time = 0;
    // The date and time are not used; what counts is that both conversions succeed.
    return FileTimeToLocalFileTime(data.ftLastWriteTime, local) && FileTimeToDosDateTime(local, date, time);
}

void ChangeDirectory(const std::string& text)
{
    if (!SetCurrentDirectoryA(text))
        throw EInOutError(static_cast<int>(GetLastError()));
}

void ReturnToShownFolder(const std::string& folder)
{
    if (GetCurrentDirectoryA() != folder && FolderExists(folder))
        ChangeDirectory(folder);
}

} // namespace browse
