// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A temp folder that the file services see as drives: C: is the folder "c" inside it, D: the
// folder "d", X: the folder "share", mounted as \\server\share, and A: a removable drive without
// medium. Helpers make files and folders on it by POSIX path relative to the temp folder.

#include "platform/system/DriveMap.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

class TempDriveTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        base_ = std::filesystem::canonical(dir_.path().toStdString()).string();
        makeFolder("c");
        makeFolder("d");
        makeFolder("share");
        plat::DriveMap::Install(plat::DriveMap(drives()));
    }

    void TearDown() override
    {
        // Folders made unreadable by a test must be open again for the temp folder to go.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 base_, std::filesystem::directory_options::skip_permission_denied)) {
            if (entry.is_directory() && !entry.is_symlink())
                chmod(entry.path().c_str(), 0755);
        }
        chmod(base_.c_str(), 0755);
        plat::DriveMap::Reset();
        // Byte-exact removal: Qt cannot name entries whose names are not valid UTF-8.
        std::error_code ignored;
        std::filesystem::remove_all(base_, ignored);
    }

    virtual std::vector<plat::Drive> drives() const
    {
        return {
            plat::Drive{'C', base_ + "/c", plat::DRIVE_FIXED, "system", true, "", true},
            plat::Drive{'D', base_ + "/d", plat::DRIVE_FIXED, "", false, "", true},
            plat::Drive{'X', base_ + "/share", plat::DRIVE_REMOTE, "", true, "\\\\server\\share", true},
            plat::Drive{'A', base_ + "/floppy", plat::DRIVE_REMOVABLE, "", false, "", false},
        };
    }

    std::string posix(const std::string& relative) const { return base_ + "/" + relative; }

    void makeFolder(const std::string& relative) const
    {
        std::filesystem::create_directories(posix(relative));
    }

    void makeFile(const std::string& relative, const std::string& content = "data") const
    {
        std::ofstream(posix(relative), std::ios::binary) << content;
    }

    // Last-write time in seconds since 1970, UTC.
    void setModified(const std::string& relative, time_t seconds) const
    {
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, posix(relative).c_str(), times, 0), 0);
    }

    static bool runningAsRoot() { return geteuid() == 0; }

    static std::string realWorkingDirectory()
    {
        return std::filesystem::read_symlink("/proc/self/cwd").string();
    }

    QTemporaryDir dir_;
    std::string base_;
};
