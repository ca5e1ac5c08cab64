// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/system/DriveMap.h"

#include <QTemporaryDir>
#include <ctime>
#include <string>
#include <vector>

// Real folders in a temporary directory, installed as drives, so that path texts like
// "C:\Sounds\ding.wav" name real files. A drive's root is the folder named after its letter in
// lower case ("c", "d" ...) unless the layout or the test says otherwise. The map is installed
// while the working directory is on none of the drives, so the current directory starts at C:\ by
// the file services' own rule. At the end of the test the system drive map is put back and the
// tree removed.
class TempDrives
{
public:
    enum class Layout {
        // C: (labelled "system") and D:, fixed and case-sensitive.
        TwoFixed,
        // Those, X: the share \\server\share (folder "share"), and A: a removable drive without
        // medium (folder "floppy", never made): where the file services' error paths lead.
        WithShareAndFloppy,
    };

    explicit TempDrives(Layout layout = Layout::TwoFixed);
    ~TempDrives();
    TempDrives(const TempDrives&) = delete;
    TempDrives& operator=(const TempDrives&) = delete;

    // The temp folder's real path (links resolved), so that it matches what the program finds.
    const std::string& Base() const { return base_; }

    // The POSIX path of a place. A place is a path text on the drives ("C:\Sounds" ->
    // "/tmp/.../c/Sounds"; a letter not installed is taken as the folder NewDrive would give it),
    // or else a path inside the temp folder ("c/Sounds/back\slash.wav"), for names no path text
    // can hold and for folders on no drive.
    std::string Posix(const std::string& place) const;

    // Creates a folder (with its parents) or a file (in a folder made if missing).
    void MakeFolder(const std::string& place) const;
    void MakeFile(const std::string& place, const std::string& content = "RIFF") const;

    // C:\Sounds (ding.wav and the folder Media) and D:\Music, the sounds of the path routines'
    // tests. Each drive's current folder is set, C: last, so C:\Sounds is the current directory;
    // false if either could not be entered.
    bool MakeSoundsOnTwoDrives() const;

    // Sets a file's last-write time, in seconds since 1970, UTC, or to midday of 1 January of a
    // year.
    static void SetModified(const std::string& posixPath, std::time_t seconds);
    static void SetYear(const std::string& posixPath, int year);

    // A drive of a kind of its own, its root a new folder named after its letter ("E:" -> ".../e"),
    // for AddDrives once the test has set its remaining fields.
    plat::Drive NewDrive(char letter, plat::UINT type, const std::string& label = "") const;

    // Installs the drives so far together with these further ones; the current directory goes back
    // to C:\.
    void AddDrives(const std::vector<plat::Drive>& extra);

private:
    // Puts the system map back and removes the tree byte-exact (Qt cannot name entries whose names
    // are not valid UTF-8), opening again the folders a test made unreadable first.
    void Remove();

    QTemporaryDir dir_;
    std::string base_;
    std::vector<plat::Drive> drives_;
};
