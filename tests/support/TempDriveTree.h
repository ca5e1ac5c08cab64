// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A temp folder that the file services see as drives: C: is the folder "c" inside it, D: the
// folder "d", X: the folder "share", mounted as \\server\share, and A: a removable drive without
// medium. Helpers make files and folders on it by POSIX path relative to the temp folder.

#include "support/TempDriveFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

class TempDriveTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.Valid());
        base_ = folder_.Base();
        MakeFolder("c");
        MakeFolder("d");
        MakeFolder("share");
        TempDriveFolder::Install(Drives());
    }

    void TearDown() override { folder_.Remove(); }

    virtual std::vector<plat::Drive> Drives() const
    {
        return {
            plat::Drive{'C', base_ + "/c", plat::DRIVE_FIXED, "system", true, "", true},
            plat::Drive{'D', base_ + "/d", plat::DRIVE_FIXED, "", false, "", true},
            plat::Drive{'X', base_ + "/share", plat::DRIVE_REMOTE, "", true, "\\\\server\\share", true},
            plat::Drive{'A', base_ + "/floppy", plat::DRIVE_REMOVABLE, "", false, "", false},
        };
    }

    std::string Posix(const std::string& relative) const { return folder_.Posix(relative); }

    void MakeFolder(const std::string& relative) const
    {
        std::filesystem::create_directories(Posix(relative));
    }

    void MakeFile(const std::string& relative, const std::string& content = "data") const
    {
        std::ofstream(Posix(relative), std::ios::binary) << content;
    }

    // Last-write time in seconds since 1970, UTC.
    void SetModified(const std::string& relative, time_t seconds) const
    {
        TempDriveFolder::SetModified(Posix(relative), seconds);
    }

    static bool RunningAsRoot() { return geteuid() == 0; }

    static std::string RealWorkingDirectory()
    {
        return std::filesystem::read_symlink("/proc/self/cwd").string();
    }

    TempDriveFolder folder_;
    std::string base_;
};
