// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/PathText.h"

#include <gtest/gtest.h>

using namespace browse;

// Runs a table of path texts through DrivePart, FolderPart and LastPart and checks HasWildcards on
// a few literals. The splitting is tested on text alone: nothing here creates a drive or folder.
// In each row the expected folder followed by the last part gives back the whole text.
struct PartsCase {
    const char* text;
    const char* drive;
    const char* folder;
    // Empty when the text ends in a delimiter or is just a drive letter and colon.
    const char* last;
};

class PathTextTest : public ::testing::TestWithParam<PartsCase>
{
};

TEST_P(PathTextTest, SplitsAsTheListsDo)
{
    const PartsCase& c = GetParam();
    EXPECT_EQ(DrivePart(c.text), c.drive) << c.text;
    EXPECT_EQ(FolderPart(c.text), c.folder) << c.text;
    EXPECT_EQ(LastPart(c.text), c.last) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, PathTextTest,
    ::testing::Values(PartsCase{"C:\\Sounds\\a.wav", "C:", "C:\\Sounds\\", "a.wav"},
                      PartsCase{"C:a.wav", "C:", "C:", "a.wav"}, PartsCase{"a.wav", "", "", "a.wav"},
                      PartsCase{"a/b.wav", "", "", "a/b.wav"}, // '/' is no delimiter
                      PartsCase{"C:\\", "C:", "C:\\", ""}, PartsCase{"D:", "D:", "D:", ""},
                      PartsCase{"\\Media", "", "\\", "Media"}, PartsCase{"..", "", "", ".."},
                      PartsCase{"\\\\server\\share\\dir", "\\\\server\\share", "\\\\server\\share\\", "dir"},
                      PartsCase{"\\\\server\\share", "\\\\server\\share", "\\\\server\\", "share"},
                      PartsCase{"\\\\server", "\\\\server", "\\\\", "server"}, PartsCase{"", "", "", ""}));

TEST(PathTextTest, Wildcards)
{
    EXPECT_TRUE(HasWildcards("*.wav"));
    EXPECT_TRUE(HasWildcards("ding?.wav"));
    EXPECT_FALSE(HasWildcards("C:\\Sounds\\ding.wav"));
}
