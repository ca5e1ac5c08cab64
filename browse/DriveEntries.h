// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/system/WinTypes.h"

#include <string>
#include <vector>

namespace browse
{

// One entry of the drive selector: "c: [system]", "a:", "x: \\server\share".
struct DriveEntry {
    char letter = '\0';  // lower case
    plat::UINT kind = 0; // DRIVE_REMOVABLE .. DRIVE_RAMDISK
    std::string text;
};

// The usable drives in letter order, with their texts in lower case: a removable drive shows its
// letter only (its medium is not touched), a fixed, CD-ROM or RAM drive its label in brackets, a
// network drive its remote name (or its label when the name cannot be had). Other kinds are left out.
std::vector<DriveEntry> ReadDriveEntries();

// The text in lower case; a text that is not UTF-8 is lowered in its ASCII letters only.
std::string LowerCaseText(const std::string& text);

} // namespace browse
