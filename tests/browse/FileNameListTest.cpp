// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/FileNameList.h"

#include "platform/system/CurrentDirectory.h"
#include "support/TempDrives.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace browse;

namespace
{

using Names = std::vector<std::string>;

const TFileType programFileType{ftReadOnly, ftHidden, ftArchive, ftNormal};

// One folder with an entry of every kind the list must tell apart.
class FileNameListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name :
             {"plain.wav", ".hidden.wav", "locked.wav", "LOUD.WAV", "ding.wav", "notes.txt"})
            drives.MakeFile(std::string("C:\\S\\") + name);
        chmod(drives.Posix("C:\\S\\locked.wav").c_str(), 0444);
        drives.MakeFolder("C:\\S\\folder.wav");
        ASSERT_EQ(mkfifo(drives.Posix("C:\\S\\pipe.wav").c_str(), 0644), 0);
        std::filesystem::create_symlink("plain.wav", drives.Posix("C:\\S\\link.wav"));
        std::filesystem::create_symlink("nowhere.wav", drives.Posix("C:\\S\\dangling.wav"));
        ASSERT_TRUE(plat::SetCurrentDirectoryA("C:\\S"));
    }
    TempDrives drives;
};

} // namespace

TEST_F(FileNameListTest, AdmitsByMaskAndFileType)
{
    const struct {
        const char* mask;
        TFileType type;
        Names expected;
    } cases[] = {
        // The program's settings: hidden and read-only files too, never folders or special files.
        {"*.wav",
         programFileType,
         {".hidden.wav", "ding.wav", "link.wav", "locked.wav", "LOUD.WAV", "plain.wav"}},
        // The default set asks for no bits: hidden files go as well.
        {"*.wav", {ftNormal}, {"ding.wav", "link.wav", "locked.wav", "LOUD.WAV", "plain.wav"}},
        // Without ftNormal an entry must carry one of the bits asked for.
        {"*.wav", {ftReadOnly}, {"locked.wav"}},
        {"*.wav", {ftHidden}, {".hidden.wav"}},
        {"*.wav", {ftSystem}, {"pipe.wav"}},
        {"*.wav", {ftDirectory}, {"folder.wav"}},
        {"*.wav",
         {ftDirectory, ftNormal},
         {"ding.wav", "folder.wav", "link.wav", "locked.wav", "LOUD.WAV", "plain.wav"}},
        // Patterns in order; a name two patterns match is listed twice; empty patterns find nothing.
        {"*.wav;d*",
         programFileType,
         {".hidden.wav", "ding.wav", "ding.wav", "link.wav", "locked.wav", "LOUD.WAV", "plain.wav"}},
        {"*.txt;;plain.wav;", programFileType, {"notes.txt", "plain.wav"}},
        {"", programFileType, {}},
        {"*.mid", programFileType, {}},
        {"PLAIN.WAV", programFileType, {"plain.wav"}}, // a plain name is found ignoring case
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListFileNames(c.mask, c.type), c.expected) << "mask " << c.mask;
}

TEST_F(FileNameListTest, EmptyFolderAndMissingFolderGiveNothing)
{
    drives.MakeFolder("C:\\Empty");
    ASSERT_TRUE(plat::SetCurrentDirectoryA("C:\\Empty"));
    EXPECT_EQ(ListFileNames("*.*", programFileType), Names{});
    std::filesystem::remove(drives.Posix("C:\\Empty"));
    EXPECT_EQ(ListFileNames("*.*", programFileType), Names{});
}
