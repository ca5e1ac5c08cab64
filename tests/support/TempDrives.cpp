// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/TempDrives.h"

#include "platform/system/CurrentDirectory.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>

namespace
{

// Builds real folders, installs them as a drive map and turns drive paths into POSIX paths on
// them. The constructor fills the drive list and installs it; the file helpers and the path
// translation then read that same list, so it must stay in step with the installed map. Adding
// drives extends the list and installs it again as a whole, and the destructor resets the map
// before deleting the tree.
char LowerLetter(char letter)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

} // namespace

TempDrives::TempDrives(Layout layout)
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder: " + dir_.errorString().toStdString());
    base_ = std::filesystem::canonical(dir_.path().toStdString()).string();
    drives_ = {
        plat::Drive{'C', base_ + "/c", plat::DRIVE_FIXED, "system", true, "", true},
        plat::Drive{'D', base_ + "/d", plat::DRIVE_FIXED, "", true, "", true},
    };
    if (layout == Layout::WithShareAndFloppy) {
        drives_.push_back(
            plat::Drive{'X', base_ + "/share", plat::DRIVE_REMOTE, "", true, "\\\\server\\share", true});
        drives_.push_back(plat::Drive{'A', base_ + "/floppy", plat::DRIVE_REMOVABLE, "", false, "", false});
    }
    for (const plat::Drive& drive : drives_)
        if (drive.mediumPresent)
            std::filesystem::create_directories(drive.root);
    plat::DriveMap::Install(plat::DriveMap(drives_));
}

TempDrives::~TempDrives()
{
    Remove();
}

std::string TempDrives::Posix(const std::string& place) const
{
    // Without a colon in second position the text stays as it is, so a backslash remains part of a
    // file name.
    if (place.size() < 2 || place[1] != ':')
        return base_ + "/" + place;
    // "C:\Sounds\ding.wav" leaves "\Sounds\ding.wav", which becomes "/Sounds/ding.wav" and is
    // joined to the root of C:.
    std::string rest = place.substr(2);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    const char letter = LowerLetter(place[0]);
    const auto drive = std::find_if(drives_.begin(), drives_.end(), [letter](const plat::Drive& d) {
        return LowerLetter(d.letter) == letter;
    });
    std::string root = drive == drives_.end() ? base_ + "/" + letter : drive->root;
    // The rest normally starts with a slash, so one at the end of the root would be doubled.
    if (root.ends_with('/'))
        root.pop_back();
    return root + rest;
}

void TempDrives::MakeFolder(const std::string& place) const
{
    std::filesystem::create_directories(Posix(place));
}

void TempDrives::MakeFile(const std::string& place, const std::string& content) const
{
    const std::filesystem::path path(Posix(place));
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

bool TempDrives::MakeSoundsOnTwoDrives() const
{
    MakeFile("C:\\Sounds\\ding.wav");
    MakeFolder("C:\\Sounds\\Media");
    MakeFolder("D:\\Music");
    return plat::SetCurrentDirectoryA("D:\\Music") && plat::SetCurrentDirectoryA("C:\\Sounds");
}

void TempDrives::SetModified(const std::string& posixPath, std::time_t seconds)
{
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, posixPath.c_str(), times, 0), 0);
}

void TempDrives::SetYear(const std::string& posixPath, int year)
{
    struct tm t = {};
    // tm_year counts from 1900, so 2024 is stored as 124; the month stays 0, which is January.
    t.tm_year = year - 1900;
    t.tm_mday = 1;
    t.tm_hour = 12;
    // timegm reads the fields as UTC, so the machine's time zone does not shift the result.
    SetModified(posixPath, timegm(&t));
}

plat::Drive TempDrives::NewDrive(char letter, plat::UINT type, const std::string& label) const
{
    plat::Drive drive;
    drive.letter = letter;
    // The same folder Posix() falls back to for a letter not yet listed, so files can be put on
    // the drive before AddDrives().
    drive.root = base_ + "/" + LowerLetter(letter);
    drive.type = type;
    drive.label = label;
    std::filesystem::create_directories(drive.root);
    return drive;
}

void TempDrives::AddDrives(const std::vector<plat::Drive>& extra)
{
    // Posix() takes the first entry with a matching letter, so a further drive needs a letter not
    // yet in the list.
    drives_.insert(drives_.end(), extra.begin(), extra.end());
    plat::DriveMap::Install(plat::DriveMap(drives_));
    plat::SetCurrentDirectoryA("C:\\");
}

void TempDrives::Remove()
{
    // Only the destructor calls this, and it runs only after a constructor that finished, so base_
    // is set here.
    std::error_code ignored;
    for (auto entry = std::filesystem::recursive_directory_iterator(
             base_, std::filesystem::directory_options::skip_permission_denied, ignored);
         entry != std::filesystem::recursive_directory_iterator(); entry.increment(ignored)) {
        // The mode is changed before the iterator moves on, since the next step reads this folder.
        // is_directory follows links, so links are ruled out separately to keep chmod off their
        // targets.
        if (entry->is_directory(ignored) && !entry->is_symlink(ignored))
            chmod(entry->path().c_str(), 0755);
    }
    chmod(base_.c_str(), 0755);
    plat::DriveMap::Reset();
    std::filesystem::remove_all(base_, ignored);
}
