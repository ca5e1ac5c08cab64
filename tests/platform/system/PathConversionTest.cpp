// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/PathConversion.h"

#include "platform/system/CurrentDirectory.h"
#include "support/TempDrives.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace plat;

namespace
{

// E: is a card whose root lies inside C:'s tree.
class PathConversionTest : public ::testing::Test
{
protected:
    // Runs before each test, so every table below sees E: beside the drives of the layout.
    void SetUp() override
    {
        drives.AddDrives({Drive{'E', base_ + "/c/mnt/", DRIVE_REMOVABLE, "CARD", false, "", true}});
    }

    // Must stay above base_: members are initialized in the order they are declared, and base_ is
    // read from this one.
    TempDrives drives{TempDrives::Layout::WithShareAndFloppy};
    const std::string base_ = drives.Base();
};

TEST_F(PathConversionTest, PosixPathsBecomePathTextsOnTheDriveWithTheLongestRoot)
{
    // "/c/mnt/ding.wav" lies under the roots of both C: and E:, and the longer one wins. A root
    // matches whole names only, so "/c/mntx" stays on C:. Dots are resolved before the drive is
    // chosen: "/c/mnt/../Sounds" is on C:, not E:. An empty result means that no path text can
    // name the file: it is outside the drives, or its name holds a backslash, a colon or a NUL,
    // which would read as something else in a path text.
    const std::vector<std::pair<std::string, std::string>> cases{
        {base_ + "/c/Sounds/ding.wav", "C:\\Sounds\\ding.wav"},
        {base_ + "/c", "C:\\"},
        {base_ + "/c/", "C:\\"},
        {base_ + "/c/mnt/ding.wav", "E:\\ding.wav"},
        {base_ + "/c/mnt", "E:\\"},
        {base_ + "/c/mntx", "C:\\mntx"},
        {base_ + "/d/x", "D:\\x"},
        {base_ + "/share/dir", "X:\\dir"},
        {base_ + "/c/./Sounds//Media/../ding.wav", "C:\\Sounds\\ding.wav"},
        {base_ + "/c/mnt/../Sounds", "C:\\Sounds"},
        {base_ + "/c/caf\xe9/\xff.wav", "C:\\caf\xe9\\\xff.wav"},
        {"ding.wav", "ding.wav"},
        {"Sounds/ding.wav", "Sounds\\ding.wav"},
        {"../caf\xe9.wav", "..\\caf\xe9.wav"},
        {"/etc/passwd", ""},
        {base_ + "/c/back\\slash.wav", ""},
        {base_ + "/c/12:30.wav", ""},
        {base_ + "/c/c:ding.wav", ""},
        {base_ + "/c/a:b/ding.wav", ""},
        {"12:30.wav", ""},
        {"c:ding.wav", ""},
        {base_ + "/c/m0000.wav" + std::string(1, '\0') + ".txt", ""},
        {std::string("m0000.wav\0.txt", 14), ""},
        {"", ""},
    };
    for (const auto& [posix, text] : cases) {
        SCOPED_TRACE(posix);
        EXPECT_EQ(PathTextFromPosix(posix), text);
    }
}

TEST_F(PathConversionTest, PathTextsMapBackToOnePosixPath)
{
    drives.MakeFolder("c/Sounds");
    // The relative rows are resolved against this folder, so the test stops here if it can't be
    // entered.
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Sounds"));
    // Several texts may lead to one file: from C:\Sounds, "..\mnt\x.wav" is C:\mnt\x.wav, the same
    // file as E:\x.wav, and the share is reached by its network name as well as by X:. A drive or
    // share with no folder behind it gives an empty path.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"C:\\Sounds\\ding.wav", base_ + "/c/Sounds/ding.wav"},
        {"c:/Sounds/ding.wav", base_ + "/c/Sounds/ding.wav"},
        {"ding.wav", base_ + "/c/Sounds/ding.wav"},
        {"..\\mnt\\x.wav", base_ + "/c/mnt/x.wav"},
        {"E:\\x.wav", base_ + "/c/mnt/x.wav"},
        {"C:\\", base_ + "/c"},
        {"\\\\server\\share\\dir\\a.wav", base_ + "/share/dir/a.wav"},
        {"X:\\dir\\a.wav", base_ + "/share/dir/a.wav"},
        {"C:\\caf\xe9\\\xff.wav", base_ + "/c/caf\xe9/\xff.wav"},
        {"Q:\\x.wav", ""},
        {"A:\\x.wav", ""},
        {"\\\\server\\other\\a.wav", ""},
    };
    for (const auto& [text, posix] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(PosixPathOf(text), posix);
    }
}

// A name opened at once keeps a relative text relative, so that it is taken against the current
// directory of the moment; texts on a drive or from a root are mapped.
TEST_F(PathConversionTest, ANameOpenedAtOnceStaysRelativeWhenItsTextIs)
{
    drives.MakeFolder("c/Sounds");
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Sounds"));
    // "\Sounds\ding.wav" has no drive letter but starts from a root, so it is mapped like a full
    // path. An unknown drive gives an empty name here too.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"ding.wav", "ding.wav"},
        {"Sub\\ding.wav", "Sub/ding.wav"},
        {"..\\ding.wav", "../ding.wav"},
        {"C:\\Sounds\\ding.wav", base_ + "/c/Sounds/ding.wav"},
        {"\\Sounds\\ding.wav", base_ + "/c/Sounds/ding.wav"},
        {"Q:\\ding.wav", ""},
    };
    for (const auto& [text, posix] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(PosixNameOf(text), posix);
    }
}

TEST_F(PathConversionTest, ANameThatIsNotUtf8IsReopenedByteForByte)
{
    // None of the three high bytes is part of a valid UTF-8 sequence, so any conversion on the way
    // would change the name.
    const std::string name = "caf\xe9 \x80\xff.wav";
    drives.MakeFolder("c/Sounds");
    drives.MakeFile("c/Sounds/" + name, "RIFF");
    const std::string text = PathTextFromPosix(drives.Posix("c/Sounds/" + name));
    EXPECT_EQ(text, "C:\\Sounds\\" + name);
    // Opening the file shows that the path still has the bytes it was created with; comparing
    // texts alone could not show that.
    FILE* file = std::fopen(PosixPathOf(text).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // One byte more than is read, all zero, so that the four bytes end as a string for the
    // comparison below.
    char head[5] = {};
    EXPECT_EQ(std::fread(head, 1, 4, file), 4u);
    std::fclose(file);
    EXPECT_STREQ(head, "RIFF");
}

} // namespace
