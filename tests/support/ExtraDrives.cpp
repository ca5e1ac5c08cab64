// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ExtraDrives.h"

#include "platform/system/CurrentDirectory.h"

// Describes further drives and installs them: TempDrive makes the folder and returns a
// description, which takes effect once AddDrives puts it in the map.
plat::Drive TempDrive(const TempDrives& drives, char letter, plat::UINT type, const std::string& label)
{
    const std::string root{letter, ':', '\\'};
    drives.MakeFolder(root);
    plat::Drive drive;
    drive.letter = letter;
    drive.root = drives.Posix(root.substr(0, 2));
    drive.type = type;
    drive.label = label;
    return drive;
}

void AddDrives(const std::vector<plat::Drive>& extra)
{
    // Starts from the drives already installed, because Install is given a whole new map.
    std::vector<plat::Drive> all = plat::DriveMap::Current().Drives();
    all.insert(all.end(), extra.begin(), extra.end());
    plat::DriveMap::Install(plat::DriveMap(all));
    plat::SetCurrentDirectoryA("C:\\");
}
