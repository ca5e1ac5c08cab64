// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TempDrives.h"

#include "platform/system/CurrentDirectory.h"
#include "platform/system/DriveMap.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/time.h>

TempDrives::TempDrives()
{
    const std::string base = dir_.path().toStdString();
    std::filesystem::create_directories(base + "/C");
    std::filesystem::create_directories(base + "/D");
    plat::Drive c;
    c.letter = 'C';
    c.root = base + "/C";
    c.label = "system";
    plat::Drive d = c;
    d.letter = 'D';
    d.root = base + "/D";
    d.label = "";
    plat::DriveMap::Install(plat::DriveMap({c, d}));
    plat::SetCurrentDirectoryA("C:\\");
}

TempDrives::~TempDrives()
{
    plat::DriveMap::Reset();
}

std::string TempDrives::posix(const std::string& pathText) const
{
    std::string rest = pathText.substr(2);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    return dir_.path().toStdString() + "/" + static_cast<char>(std::toupper(pathText[0])) + rest;
}

void TempDrives::makeFolder(const std::string& pathText) const
{
    std::filesystem::create_directories(posix(pathText));
}

void TempDrives::makeFile(const std::string& pathText, const std::string& content) const
{
    const std::filesystem::path path(posix(pathText));
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

void TempDrives::setYear(const std::string& posixPath, int year)
{
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mday = 1;
    t.tm_hour = 12;
    const time_t when = timegm(&t);
    const struct timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimes(posixPath.c_str(), times), 0);
}
