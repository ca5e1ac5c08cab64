// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/CurrentDirectory.h"

#include "platform/system/FileAttributes.h"
#include "platform/system/FindFile.h"
#include "platform/system/LastError.h"
#include "support/TempDrives.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat;

namespace
{

// Checks that the Windows-style current directory and the process's real working directory move
// together. Tests change folder with SetCurrentDirectoryA, then compare the text from
// GetCurrentDirectoryA with the folder the kernel reports here through /proc/self/cwd. TempDrives
// supplies the folders behind the drive letters and the share. Both kinds of state belong to the
// whole process, so the order of calls within a test matters: relative paths and bare drive
// letters depend on the changes made before them. A refused change must set the last error and
// leave both where they were.
std::string RealWorkingDirectory()
{
    return std::filesystem::read_symlink("/proc/self/cwd").string();
}

class CurrentDirectoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        drives.MakeFolder("c/Sounds/Media");
        drives.MakeFile("c/Sounds/ding.wav");
        drives.MakeFolder("d/Music/Jazz");
        drives.MakeFolder("share/dir");
    }

    TempDrives drives{TempDrives::Layout::WithShareAndFloppy};
};

TEST_F(CurrentDirectoryTest, StartsAtTheRootOfCWhenTheWorkingDirectoryIsOnNoDrive)
{
    // The fallback must move the real working directory as well, not just report a path.
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\");
    EXPECT_EQ(RealWorkingDirectory(), drives.Posix("c"));
}

TEST_F(CurrentDirectoryTest, ChangesResolveLexicallyAndKeepLetterCaseAsWritten)
{
    drives.MakeFolder("c/Sounds/Star*");
    drives.MakeFolder("c/Sounds/Wh?t/Inner");
    struct Case {
        std::string from, to, expected, posixExpected;
    };
    // Only a drive's or share's root keeps its trailing backslash. Going up stops at that root:
    // four ".." from C:\Sounds\Media end at C:\, and two from \\server\share\dir end at
    // \\server\share\. The drive letter, too, stays as typed, so "c:\Sounds\" becomes "c:\Sounds".
    const std::vector<Case> cases{
        {"C:\\", "C:\\Sounds", "C:\\Sounds", "c/Sounds"},
        {"C:\\", "c:\\Sounds\\", "c:\\Sounds", "c/Sounds"},
        {"C:\\", "C:/Sounds/Media", "C:\\Sounds\\Media", "c/Sounds/Media"},
        {"C:\\Sounds", "Media", "C:\\Sounds\\Media", "c/Sounds/Media"},
        {"C:\\Sounds", ".", "C:\\Sounds", "c/Sounds"},
        {"C:\\Sounds", "..", "C:\\", "c"},
        {"C:\\Sounds\\Media", "..\\..\\..\\..", "C:\\", "c"},
        {"C:\\Sounds\\Media", "\\", "C:\\", "c"},
        {"C:\\Sounds\\Media", "\\Sounds", "C:\\Sounds", "c/Sounds"},
        {"C:\\Sounds", ".\\Media\\.\\", "C:\\Sounds\\Media", "c/Sounds/Media"},
        {"C:\\Sounds", "D:\\Music", "D:\\Music", "d/Music"},
        {"C:\\", "\\\\server\\share\\dir", "\\\\server\\share\\dir", "share/dir"},
        {"C:\\", "\\\\SERVER\\Share", "\\\\SERVER\\Share\\", "share"},
        {"\\\\server\\share\\dir", "..\\..", "\\\\server\\share\\", "share"},
        {"\\\\server\\share\\dir", "\\", "\\\\server\\share\\", "share"},
        // A wildcard that ".." takes back is gone before anything is looked at.
        {"C:\\", "C:\\S*\\..\\Sounds\\", "C:\\Sounds", "c/Sounds"},
        // A Linux name may hold '*' or '?': a folder of that name is entered as any other.
        {"C:\\Sounds", "Star*", "C:\\Sounds\\Star*", "c/Sounds/Star*"},
        {"C:\\", "C:\\Sounds\\Wh?t\\Inner", "C:\\Sounds\\Wh?t\\Inner", "c/Sounds/Wh?t/Inner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + " -> " + c.to);
        // Entering the starting folder first makes each case independent of where the previous one
        // ended.
        ASSERT_TRUE(SetCurrentDirectoryA(c.from));
        ASSERT_TRUE(SetCurrentDirectoryA(c.to)) << GetLastError();
        EXPECT_EQ(GetCurrentDirectoryA(), c.expected);
        EXPECT_EQ(RealWorkingDirectory(), drives.Posix(c.posixExpected));
    }
}

TEST_F(CurrentDirectoryTest, EachDriveKeepsItsOwnFolder)
{
    // A drive letter without a backslash means the folder kept for that drive, not its root.
    ASSERT_TRUE(SetCurrentDirectoryA("D:"));
    EXPECT_EQ(GetCurrentDirectoryA(), "D:\\") << "a drive with no kept folder starts at its root";
    ASSERT_TRUE(SetCurrentDirectoryA("D:\\Music\\Jazz"));
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Sounds"));

    // The kept text comes back as it was stored, so the lower-case letter typed here does not show
    // in the result.
    ASSERT_TRUE(SetCurrentDirectoryA("d:"));
    EXPECT_EQ(GetCurrentDirectoryA(), "D:\\Music\\Jazz");
    EXPECT_EQ(RealWorkingDirectory(), drives.Posix("d/Music/Jazz"));

    ASSERT_TRUE(SetCurrentDirectoryA("C:Media")) << "relative to C:'s own folder";
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Sounds\\Media");

    // C: is current here, yet ".." is applied to the folder kept for D:, taking D:\Music\Jazz to
    // D:\Music. C: keeps its own folder meanwhile, as the next change shows.
    ASSERT_TRUE(SetCurrentDirectoryA("D:.."));
    EXPECT_EQ(GetCurrentDirectoryA(), "D:\\Music");
    ASSERT_TRUE(SetCurrentDirectoryA("C:"));
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Sounds\\Media");
    ASSERT_TRUE(SetCurrentDirectoryA("C:"));
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Sounds\\Media") << "the current drive's folder is the current one";
}

TEST_F(CurrentDirectoryTest, FailuresGiveTheCodeOfTheirCauseAndMoveNothing)
{
    // The link itself exists but its target does not, and that counts as a missing name.
    ASSERT_EQ(symlink(drives.Posix("c/missing").c_str(), drives.Posix("c/Sounds/dangling").c_str()), 0);
    // Each component is short enough for a Linux file name, but the whole path has 3 + 255 + 2 =
    // 260 characters.
    const std::string tooLong = "C:\\" + std::string(255, 'n') + "\\x";
    struct Case {
        std::string path;
        DWORD code;
    };
    // A missing last name is "file not found", while a missing name or a plain file earlier in the
    // path is "path not found". An unmapped letter such as Q: is also "path not found", but A: is
    // a known drive that is not ready. A file as the target gives ERROR_DIRECTORY, unless a
    // separator ends the path, which makes the name invalid.
    const std::vector<Case> cases{
        {"C:\\Sounds\\missing", ERROR_FILE_NOT_FOUND},
        {"missing", ERROR_FILE_NOT_FOUND},
        {"C:\\Sounds\\dangling", ERROR_FILE_NOT_FOUND},
        {"C:\\missing\\Media", ERROR_PATH_NOT_FOUND},
        {"C:\\Sounds\\ding.wav\\x", ERROR_PATH_NOT_FOUND},
        {"Q:\\", ERROR_PATH_NOT_FOUND},
        {"Q:", ERROR_PATH_NOT_FOUND},
        {"A:\\", ERROR_NOT_READY},
        {"a:", ERROR_NOT_READY},
        {"\\\\other\\share", ERROR_BAD_NETPATH},
        {"\\\\server\\elsewhere\\dir", ERROR_BAD_NETPATH},
        {"C:\\Sounds\\ding.wav", ERROR_DIRECTORY},
        {"C:\\Sounds\\ding.wav\\.", ERROR_DIRECTORY},
        {tooLong, ERROR_FILENAME_EXCED_RANGE},
        {"", ERROR_INVALID_NAME},
        // A file's name followed by a separator, and a wildcard in any name that nothing has as
        // written.
        {"ding.wav\\", ERROR_INVALID_NAME},
        {"C:\\Sounds\\ding.wav/", ERROR_INVALID_NAME},
        {"C:\\Sounds\\ding.wav\\.\\", ERROR_INVALID_NAME},
        {"*.wav", ERROR_INVALID_NAME},
        {"C:\\S*\\Media", ERROR_INVALID_NAME},
        {"C:\\Sounds\\Medi?", ERROR_INVALID_NAME},
        {"C:\\Sounds\\Star*", ERROR_INVALID_NAME},
        {"C:\\Sounds\\Wh?t\\Inner", ERROR_INVALID_NAME},
    };
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Sounds"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Clears the code left by the previous case, so that a failure which sets none cannot pass
        // by accident.
        SetLastError(0);
        EXPECT_FALSE(SetCurrentDirectoryA(c.path));
        EXPECT_EQ(GetLastError(), c.code);
        EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Sounds");
        EXPECT_EQ(RealWorkingDirectory(), drives.Posix("c/Sounds"));
    }
}

TEST_F(CurrentDirectoryTest, TheLongestFolderIsTwoHundredFiftyEightCharacters)
{
    // With its trailing backslash the kept folder fills MAX_PATH - 1.
    const std::string outer(200, 'o');
    // "C:\" takes 3 characters and the outer folder with its separator 201, so 54 more make 258.
    // The other path gets 55 and is one character too long.
    const std::string fits = outer + "/" + std::string(258 - 3 - 201, 'n');
    const std::string tooLong = outer + "/" + std::string(259 - 3 - 201, 'n');
    // Both folders really exist, so only the length can be the reason for the refusal.
    drives.MakeFolder("c/" + fits);
    drives.MakeFolder("c/" + tooLong);
    const auto text = [](std::string path) {
        std::replace(path.begin(), path.end(), '/', '\\');
        return "C:\\" + path;
    };
    ASSERT_TRUE(SetCurrentDirectoryA(text(fits)));
    EXPECT_EQ(GetCurrentDirectoryA().size(), 258u);
    EXPECT_FALSE(SetCurrentDirectoryA(text(tooLong)));
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(GetCurrentDirectoryA().size(), 258u);
}

TEST_F(CurrentDirectoryTest, AFolderThatMayNotBeEnteredIsAccessDenied)
{
    // Root bypasses the permission bits, so the changes below would succeed.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may enter every folder";
    drives.MakeFolder("c/Locked/Inner");
    // Without search permission neither the folder itself nor anything below it can be reached,
    // hence the same code for both paths.
    ASSERT_EQ(chmod(drives.Posix("c/Locked").c_str(), 0), 0);
    for (const std::string path : {"C:\\Locked", "C:\\Locked\\Inner"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(SetCurrentDirectoryA(path));
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        EXPECT_EQ(GetCurrentDirectoryA(), "C:\\");
    }
}

TEST_F(CurrentDirectoryTest, StartsInTheWorkingDirectoryWhenADriveCoversIt)
{
    // The working directory has to change before the reset, since the starting folder is then
    // worked out from it.
    ASSERT_EQ(chdir(drives.Posix("d/Music").c_str()), 0);
    CurrentDirectory::Reset();
    EXPECT_EQ(GetCurrentDirectoryA(), "D:\\Music");
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Sounds"));
    // The folder found at the start also counts as the one kept for D:, although no call ever set
    // it.
    ASSERT_TRUE(SetCurrentDirectoryA("D:"));
    EXPECT_EQ(GetCurrentDirectoryA(), "D:\\Music");
}

TEST_F(CurrentDirectoryTest, NamesThatAreNotUtf8ResolveByteForByte)
{
    // The lone byte e9 is not valid UTF-8. Decoding the name and encoding it again would replace
    // that byte and so name a different folder.
    const std::string name = "caf\xe9";
    drives.MakeFolder("c/" + name);
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\" + name));
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\" + name);
    EXPECT_EQ(RealWorkingDirectory(), drives.Posix("c/" + name));
}

} // namespace

namespace
{

// F: is a stick whose volume was mounted on the folder "stick" and has since been unmounted.
class CurrentDirectoryUnmountedVolumeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Drive stick{'F', drives.Posix("stick"), DRIVE_REMOVABLE, "STICK", false, "", true};
        // This flag sets F: apart from C:, where a missing name stays an ordinary "file not
        // found".
        stick.ownMount = true;
        drives.AddDrives({stick});
    }

    TempDrives drives{TempDrives::Layout::WithShareAndFloppy};
};

TEST_F(CurrentDirectoryUnmountedVolumeTest, WhatIsMissingOnAnUnmountedVolumeIsNotReady)
{
    drives.MakeFolder("c/Sounds");
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Sounds"));
    // The folder "stick" has not been created yet, so at this point even the root of F: is
    // missing.
    EXPECT_FALSE(DriveMap::IsMountPoint(drives.Posix("stick")));
    EXPECT_TRUE(DriveMap::IsMountPoint("/"));

    EXPECT_FALSE(SetCurrentDirectoryA("F:\\"));
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY) << "the mount point is gone";
    EXPECT_EQ(GetFileAttributesA("F:\\ding.wav"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
    WIN32_FIND_DATAA data;
    EXPECT_EQ(FindFirstFileA("F:\\*.wav", data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);

    // The folder now exists but nothing is mounted on it. Its root can be entered, while a name
    // missing below it is still reported as not ready, since it may be on the absent volume.
    drives.MakeFolder("stick");
    EXPECT_TRUE(SetCurrentDirectoryA("F:\\")) << "an empty mount point is an empty folder";
    EXPECT_FALSE(SetCurrentDirectoryA("F:\\Music"));
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);

    EXPECT_FALSE(SetCurrentDirectoryA("C:\\Music"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << "C: has no volume of its own to lose";
}

} // namespace
