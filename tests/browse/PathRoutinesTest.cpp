// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/PathRoutines.h"

#include "TempDrives.h"
#include "platform/forms/EInOutError.h"
#include "platform/system/CurrentDirectory.h"

#include <gtest/gtest.h>
#include <sys/time.h>

using plat::GetCurrentDirectoryA;
using plat::SetCurrentDirectoryA;

namespace
{

class PathRoutines : public ::testing::Test
{
protected:
    void SetUp() override
    {
        drives.makeFile("C:\\Sounds\\ding.wav");
        drives.makeFolder("C:\\Sounds\\Media");
        drives.makeFolder("D:\\Music");
        ASSERT_TRUE(SetCurrentDirectoryA("D:\\Music"));
        ASSERT_TRUE(SetCurrentDirectoryA("C:\\Sounds"));
    }
    TempDrives drives;
};

struct SplitCase {
    const char* text;
    char drive;
    const char* folder;
    const char* last;
};

} // namespace

TEST_F(PathRoutines, SplitPathTextResolvesAgainstTheCurrentDirectoryAndRestoresIt)
{
    const SplitCase cases[] = {
        {"C:\\Sounds\\ding.wav", 'C', "\\Sounds", "ding.wav"},
        {"C:\\Sounds\\Media\\", 'C', "\\Sounds\\Media", ""},
        {"C:\\Sounds\\*.mid", 'C', "\\Sounds", "*.mid"},
        {"Media", 'C', "\\Sounds\\Media", ""},
        {"..", 'C', "\\Sounds\\..", ""},
        {"ding.wav", 'C', "\\Sounds", "ding.wav"},
        {"\\Sounds", 'C', "\\Sounds", ""},
        {"D:", 'D', "\\Music", ""},
        {"C:\\", 'C', "\\", ""},
        {"[Media]", 'C', "\\Sounds\\Media", ""},
    };
    for (const SplitCase& c : cases) {
        const SplitPath split = SplitPathText(c.text);
        EXPECT_EQ(split.drive, c.drive) << c.text;
        EXPECT_EQ(split.folder, c.folder) << c.text;
        EXPECT_EQ(split.last, c.last) << c.text;
        EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Sounds") << c.text;
    }
}

TEST_F(PathRoutines, SplitPathTextFailsEarlyOnWhatCannotBeEntered)
{
    drives.makeFile("C:\\Sounds\\old.wav");
    drives.setYear(drives.posix("C:\\Sounds\\old.wav"), 1979);
    const struct {
        const char* text;
        int code;
    } cases[] = {
        {"C:\\Sounds\\missing.wav", 2}, // missing last part
        {"C:\\Nowhere\\ding.wav", 2},   // missing folder (entered as the folder part)
        {"C:\\Sounds\\old.wav", 267},   // a file before 1980 counts as missing, so it is entered as a folder
        {"C:\\Nowhere\\Deeper\\x.wav", 3}, // missing earlier part
    };
    for (const auto& c : cases) {
        try {
            SplitPathText(c.text);
            ADD_FAILURE() << c.text << " did not fail";
        } catch (const plat::EInOutError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code) << c.text;
        }
        EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Sounds") << c.text;
    }
}

TEST_F(PathRoutines, FolderAndFileExistence)
{
    drives.makeFile("C:\\Sounds\\new.wav");
    drives.makeFile("C:\\Sounds\\late.wav");
    drives.setYear(drives.posix("C:\\Sounds\\new.wav"), 1980);
    drives.setYear(drives.posix("C:\\Sounds\\late.wav"), 2108);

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

TEST_F(PathRoutines, ChangeDirectoryThrowsTheSystemCode)
{
    try {
        ChangeDirectory("C:\\Sounds\\ding.wav");
        FAIL();
    } catch (const plat::EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), 267);
    }
    ChangeDirectory("Media");
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Sounds\\Media");
}
