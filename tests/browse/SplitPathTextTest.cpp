// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/SplitPathText.h"

#include "platform/forms/EInOutError.h"
#include "platform/system/CurrentDirectory.h"
#include "support/TempDrives.h"

#include <gtest/gtest.h>

using namespace browse;
using namespace plat;

namespace
{

// Checks SplitPathText against temporary folders, because its result depends on what exists there.
// Both tests work from C:\Sounds and require that directory to be current again after each text,
// whether the call returned or threw. One table holds the expected splits, the other the expected
// error codes.
struct SplitCase {
    const char* text;
    char drive;
    const char* folder;
    const char* last;
};

} // namespace

TEST(SplitPathTextTest, SplitPathTextResolvesAgainstTheCurrentDirectoryAndRestoresIt)
{
    TempDrives drives;
    ASSERT_TRUE(drives.MakeSoundsOnTwoDrives());
    // A text naming a folder leaves last empty, as "Media" does; a file or pattern stays in last.
    // The folder carries no drive letter, ".." is kept unresolved, and brackets around a folder's
    // name are dropped.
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
        // Checked for each row, since a directory left changed would alter how the next relative
        // text resolves.
        EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Sounds") << c.text;
    }
}

TEST(SplitPathTextTest, SplitPathTextFailsEarlyOnWhatCannotBeEntered)
{
    TempDrives drives;
    ASSERT_TRUE(drives.MakeSoundsOnTwoDrives());
    drives.MakeFile("C:\\Sounds\\old.wav");
    drives.SetYear(drives.Posix("C:\\Sounds\\old.wav"), 1979);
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
            // Reached only when nothing was thrown; the failure is not fatal, so the remaining
            // rows still run.
            ADD_FAILURE() << c.text << " did not fail";
        } catch (const plat::EInOutError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code) << c.text;
        }
        EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Sounds") << c.text;
    }
}
