// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/PathRoutines.h"

#include "platform/forms/EInOutError.h"
#include "platform/system/CurrentDirectory.h"
#include "support/TempDrives.h"

#include <gtest/gtest.h>
#include <sys/time.h>

using namespace browse;
using namespace plat;

// Checks the existence tests for folders and files and the error raised by a failed change of
// directory. Both tests start from the sounds tree with C:\Sounds as the current directory, which
// is what relative names such as "Media" and "ding.wav" are looked up against.
TEST(PathRoutinesTest, FolderAndFileExistence)
{
    TempDrives drives;
    ASSERT_TRUE(drives.MakeSoundsOnTwoDrives());
    drives.MakeFile("C:\\Sounds\\new.wav");
    drives.MakeFile("C:\\Sounds\\late.wav");
    // A DOS date can hold the years 1980 to 2107, so these two files lie on the first valid year
    // and just past the last.
    drives.SetYear(drives.Posix("C:\\Sounds\\new.wav"), 1980);
    drives.SetYear(drives.Posix("C:\\Sounds\\late.wav"), 2108);

    EXPECT_TRUE(FolderExists("C:\\Sounds"));
    EXPECT_TRUE(FolderExists("Media"));
    EXPECT_TRUE(FolderExists("C:"));
    EXPECT_FALSE(FolderExists(""));
    EXPECT_FALSE(FolderExists("ding.wav"));
    EXPECT_FALSE(FolderExists("C:\\Nowhere"));

    EXPECT_TRUE(FileExists("ding.wav"));
    EXPECT_TRUE(FileExists("C:\\Sounds\\new.wav"));
    EXPECT_FALSE(FileExists("late.wav")); // beyond the DOS years
    EXPECT_FALSE(FileExists("Media"));
    EXPECT_FALSE(FileExists("missing.wav"));
}

TEST(PathRoutinesTest, ChangeDirectoryThrowsTheSystemCode)
{
    TempDrives drives;
    ASSERT_TRUE(drives.MakeSoundsOnTwoDrives());
    try {
        // The path exists but is a file, so the change must throw. If it returned, FAIL would end
        // the test here.
        ChangeDirectory("C:\\Sounds\\ding.wav");
        FAIL();
    } catch (const plat::EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), 267);
    }
    ChangeDirectory("Media");
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Sounds\\Media");
}
