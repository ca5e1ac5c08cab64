// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/TempDrives.h"

#include "platform/system/CurrentDirectory.h"
#include "platform/system/DriveMap.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

TempDrives::TempDrives()
{
    std::filesystem::create_directories(folder_.Posix("C"));
    std::filesystem::create_directories(folder_.Posix("D"));
    plat::Drive c;
    c.letter = 'C';
    c.root = folder_.Posix("C");
    c.label = "system";
    plat::Drive d = c;
    d.letter = 'D';
    d.root = folder_.Posix("D");
    d.label = "";
    TempDriveFolder::Install({c, d});
    plat::SetCurrentDirectoryA("C:\\");
}

std::string TempDrives::Posix(const std::string& pathText) const
{
    std::string rest = pathText.substr(2);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    return folder_.Posix(std::string(1, static_cast<char>(std::toupper(pathText[0]))) + rest);
}

void TempDrives::MakeFolder(const std::string& pathText) const
{
    std::filesystem::create_directories(Posix(pathText));
}

void TempDrives::MakeFile(const std::string& pathText, const std::string& content) const
{
    const std::filesystem::path path(Posix(pathText));
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

void TempDrives::SetYear(const std::string& posixPath, int year)
{
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mday = 1;
    t.tm_hour = 12;
    TempDriveFolder::SetModified(posixPath, timegm(&t));
}

plat::Drive TempDrives::NewDrive(char letter, plat::UINT type, const std::string& label) const
{
    const std::string root{letter, ':', '\\'};
    MakeFolder(root);
    plat::Drive drive;
    drive.letter = letter;
    drive.root = Posix(root.substr(0, 2));
    drive.type = type;
    drive.label = label;
    return drive;
}

void TempDrives::AddDrives(const std::vector<plat::Drive>& extra) const
{
    std::vector<plat::Drive> all = plat::DriveMap::Current().Drives();
    all.insert(all.end(), extra.begin(), extra.end());
    TempDriveFolder::Install(all);
    plat::SetCurrentDirectoryA("C:\\");
}
