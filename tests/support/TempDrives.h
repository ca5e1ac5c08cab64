// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/TempDriveFolder.h"

#include <string>
#include <vector>

// Real folders in a temporary directory, installed as drives C: and D: (fixed, case-sensitive),
// so path texts like "C:\Sounds\ding.wav" name real files. Removed, and the system drive map put
// back, at the end of the test.
class TempDrives
{
public:
    TempDrives();

    // The POSIX path of a path text on the temp drives ("C:\Sounds" -> "/tmp/.../C/Sounds").
    std::string Posix(const std::string& pathText) const;

    // Creates a folder (with its parents) or a file, given as path texts.
    void MakeFolder(const std::string& pathText) const;
    void MakeFile(const std::string& pathText, const std::string& content = "RIFF") const;

    // Sets a file's modification time to midday of 1 January of a year.
    static void SetYear(const std::string& posixPath, int year);

    // A drive of a kind of its own, its root a new folder named after its letter ("E:" -> ".../E"),
    // for AddDrives once the test has set its remaining fields.
    plat::Drive NewDrive(char letter, plat::UINT type, const std::string& label = "") const;

    // Installs C: and D: together with these further drives; the current directory goes back to
    // C:\.
    void AddDrives(const std::vector<plat::Drive>& extra) const;

private:
    TempDriveFolder folder_;
};
