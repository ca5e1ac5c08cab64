// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/system/DriveMap.h"

#include <QTemporaryDir>
#include <ctime>
#include <string>
#include <vector>

// A temp folder whose subfolders the file services see as drives: the core of the temp-drive
// fixtures (TempDriveTree for gtest fixtures, TempDrives as an object in a test). Installing a
// drive map replaces the system map; Remove() puts the system map back and removes the tree.
class TempDriveFolder
{
public:
    TempDriveFolder();
    ~TempDriveFolder();
    TempDriveFolder(const TempDriveFolder&) = delete;
    TempDriveFolder& operator=(const TempDriveFolder&) = delete;

    bool Valid() const { return dir_.isValid(); }
    // The temp folder's real path (links resolved), so that it matches what the program finds.
    const std::string& Base() const { return base_; }
    // The POSIX path of a path relative to the temp folder.
    std::string Posix(const std::string& relative) const { return base_ + "/" + relative; }

    // Installs a map of these drives in place of the current one (which resets the current
    // directory state).
    static void Install(std::vector<plat::Drive> drives);
    // Puts the system map back and removes the tree byte-exact (Qt cannot name entries whose
    // names are not valid UTF-8), opening again the folders a test made unreadable first. Done
    // once; the destructor does it if nobody did.
    void Remove();

    // Sets a file's last-write time, in seconds since 1970, UTC.
    static void SetModified(const std::string& posixPath, std::time_t seconds);

private:
    QTemporaryDir dir_;
    std::string base_;
    bool removed_ = false;
};
