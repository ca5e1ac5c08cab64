// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/system/WinTypes.h"

#include <string>

namespace plat
{

// Bit mask of the drive letters present, bit 0 for A.
DWORD GetLogicalDrives();
// Kind of a drive root "c:\" (or "c:", or a mounted "\\server\share\"); DRIVE_NO_ROOT_DIR when
// there is no such root. An empty root means the current directory's.
UINT GetDriveTypeA(const std::string& root);
// Label and flag word of a volume root. Fails with 3 for an unknown drive, 21 without medium.
// Either output may be null.
bool GetVolumeInformationA(const std::string& root, std::string* label, DWORD* fileSystemFlags);
// Sets the process error mode and returns the previous one. No system dialogs exist on this
// platform, so the mode is only kept.
UINT SetErrorMode(UINT mode);
// The remote name of a network drive "X:"; NO_ERROR, ERROR_NOT_CONNECTED for a drive that is not
// a network drive or not there, ERROR_BAD_DEVICE for a text that is no drive.
DWORD WNetGetConnectionA(const std::string& local, std::string& remote);

} // namespace plat
