// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/FileAttributes.h"

#include "platform/system/CurrentDirectory.h"
#include "platform/system/LastError.h"
#include "support/TempDrives.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace plat;

namespace
{

// Checks how Linux files, reached through Windows paths, are turned into an attribute word or a
// last-error code. The fixture fills temporary drives with one entry for each case: hidden,
// write-protected, linked, special and oddly named. The tests then ask GetFileAttributesA about
// them through absolute, relative and share paths. A failed lookup returns INVALID_FILE_ATTRIBUTES
// and leaves its cause in GetLastError, which must be read before another call can replace it. The
// drives are set up anew for each test, so a test may add entries or change permissions.
class FileAttributesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        drives.MakeFolder("c/Sounds/.hiddenfolder");
        drives.MakeFile("c/Sounds/ding.wav");
        drives.MakeFile("c/Sounds/.hidden.wav");
        drives.MakeFile("c/Sounds/locked.wav");
        chmod(drives.Posix("c/Sounds/locked.wav").c_str(), 0444);
        drives.MakeFile("c/Sounds/ownerOnly.wav");
        // The owner may write but not read. The expected word has no read-only bit, so that bit
        // must follow the write permission alone.
        chmod(drives.Posix("c/Sounds/ownerOnly.wav").c_str(), 0200);
        drives.MakeFolder("c/ReadOnlyFolder");
        chmod(drives.Posix("c/ReadOnlyFolder").c_str(), 0555);
        // Opening a FIFO for reading blocks until a writer appears, so a lookup that opened the
        // file instead of asking for its status would hang here.
        mkfifo(drives.Posix("c/Sounds/pipe.wav").c_str(), 0644);
        symlink("ding.wav", drives.Posix("c/Sounds/link.wav").c_str());
        // A link target is resolved from the folder holding the link, so this one leads back to
        // Sounds itself.
        symlink("../Sounds", drives.Posix("c/Sounds/folderLink").c_str());
        symlink("nothing.wav", drives.Posix("c/Sounds/dangling.wav").c_str());
        makeSocket(drives.Posix("c/Sounds/socket.wav"));
        drives.MakeFolder("c/Odd?");
        drives.MakeFile("c/Odd?/a*.wav");
    }

    // Returns void because the ASSERT macros leave the function with a plain return.
    static void makeSocket(const std::string& path)
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Strictly less, so that at least one zero byte of the cleared address remains behind the
        // path as its end.
        ASSERT_LT(path.size(), sizeof address.sun_path);
        std::copy(path.begin(), path.end(), address.sun_path);
        // Binding is what creates the socket's entry in the folder. Closing the descriptor
        // afterwards does not remove it.
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }

    TempDrives drives{TempDrives::Layout::WithShareAndFloppy};
};

TEST_F(FileAttributesTest, AttributeWordFollowsKindPermissionsAndName)
{
    // A leading dot gives the hidden bit, but "." itself does not get it. Links report their
    // target: link.wav is a plain file and folderLink a folder. "ding.wav\.." is a folder because
    // ".." is taken off the text first; Linux would refuse to step through a file.
    const std::vector<std::pair<std::string, DWORD>> cases{
        {"C:\\", FILE_ATTRIBUTE_DIRECTORY},
        {"C:\\Sounds", FILE_ATTRIBUTE_DIRECTORY},
        {"C:\\Sounds\\", FILE_ATTRIBUTE_DIRECTORY},
        {"C:\\Sounds\\.", FILE_ATTRIBUTE_DIRECTORY},
        {"C:\\Sounds\\.hiddenfolder", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
        {"C:\\ReadOnlyFolder", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY},
        {"C:\\Sounds\\ding.wav", FILE_ATTRIBUTE_ARCHIVE},
        {"C:\\Sounds\\.hidden.wav", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN},
        {"C:\\Sounds\\locked.wav", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
        {"C:\\Sounds\\ownerOnly.wav", FILE_ATTRIBUTE_ARCHIVE},
        {"C:\\Sounds\\pipe.wav", FILE_ATTRIBUTE_SYSTEM},
        {"C:\\Sounds\\socket.wav", FILE_ATTRIBUTE_SYSTEM},
        {"C:\\Sounds\\link.wav", FILE_ATTRIBUTE_ARCHIVE},
        {"C:\\Sounds\\folderLink", FILE_ATTRIBUTE_DIRECTORY},
        {"C:\\Sounds\\folderLink\\", FILE_ATTRIBUTE_DIRECTORY},
        {"C:\\Sounds\\.hiddenfolder/", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
        {"C:\\Sounds\\ding.wav\\..", FILE_ATTRIBUTE_DIRECTORY},
        {"\\\\server\\share", FILE_ATTRIBUTE_DIRECTORY},
        // A Linux name may hold '*' or '?': it is that name.
        {"C:\\Odd?", FILE_ATTRIBUTE_DIRECTORY},
        {"C:\\Odd?\\a*.wav", FILE_ATTRIBUTE_ARCHIVE},
    };
    for (const auto& [path, attributes] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(GetFileAttributesA(path), attributes);
    }
}

TEST_F(FileAttributesTest, RelativePathsAreTakenFromTheCurrentDirectory)
{
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Sounds"));
    EXPECT_EQ(GetFileAttributesA("ding.wav"), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(GetFileAttributesA(".."), FILE_ATTRIBUTE_DIRECTORY);
    // A path with a leading backslash but no drive starts at the root of the current drive, not in
    // the current folder.
    EXPECT_EQ(GetFileAttributesA("\\Sounds\\ding.wav"), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(GetFileAttributesA("ding.wav\\"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // The current folder does hold .wav files, but this call does no matching, so the pattern is
    // just a name that nothing has.
    EXPECT_EQ(GetFileAttributesA("*.wav"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST_F(FileAttributesTest, FailuresGiveTheCodeOfTheirCause)
{
    // A missing last part is ERROR_FILE_NOT_FOUND, while a missing folder or a file used as a
    // folder before it is ERROR_PATH_NOT_FOUND. The 300-byte name is over the 255 bytes that Linux
    // file systems commonly allow.
    const std::vector<std::pair<std::string, DWORD>> cases{
        {"C:\\Sounds\\missing.wav", ERROR_FILE_NOT_FOUND},
        {"C:\\Sounds\\dangling.wav", ERROR_FILE_NOT_FOUND},
        {"C:\\missing\\ding.wav", ERROR_PATH_NOT_FOUND},
        {"C:\\Sounds\\ding.wav\\x", ERROR_PATH_NOT_FOUND},
        {"Q:\\ding.wav", ERROR_PATH_NOT_FOUND},
        {"A:\\ding.wav", ERROR_NOT_READY},
        {"\\\\nowhere\\share\\ding.wav", ERROR_BAD_NETPATH},
        {"C:\\" + std::string(300, 'n'), ERROR_FILENAME_EXCED_RANGE},
        {"", ERROR_INVALID_NAME},
        // Only a folder may stand before a separator.
        {"C:\\Sounds\\ding.wav\\", ERROR_PATH_NOT_FOUND},
        {"C:\\Sounds\\link.wav/", ERROR_PATH_NOT_FOUND},
        {"C:\\Sounds\\pipe.wav\\", ERROR_PATH_NOT_FOUND},
        {"C:\\Sounds\\missing.wav\\", ERROR_FILE_NOT_FOUND},
        // A wildcard names no file, in the last part or before it, unless a name holds it.
        {"C:\\Sounds\\*.wav", ERROR_INVALID_NAME},
        {"C:\\Sounds\\ding?.wav", ERROR_INVALID_NAME},
        {"C:\\S*\\ding.wav", ERROR_INVALID_NAME},
        {"C:\\Odd?\\b*.wav", ERROR_INVALID_NAME},
    };
    for (const auto& [path, code] : cases) {
        SCOPED_TRACE(path);
        // Clears the code of the previous row, since neighbouring rows often expect the same one
        // and a call that set nothing would otherwise pass.
        SetLastError(0);
        EXPECT_EQ(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetLastError(), code);
    }
}

TEST_F(FileAttributesTest, AFileInAFolderThatMayNotBeSearchedIsAccessDenied)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may search every folder";
    drives.MakeFolder("c/Locked");
    drives.MakeFile("c/Locked/ding.wav");
    // Without the search permission nothing inside the folder can be looked up. The folder's own
    // status needs only its parent, so the last check still succeeds, and it reports read-only as
    // no write bit is left.
    ASSERT_EQ(chmod(drives.Posix("c/Locked").c_str(), 0), 0);
    EXPECT_EQ(GetFileAttributesA("C:\\Locked\\ding.wav"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetFileAttributesA("C:\\Locked"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY);
}

} // namespace
