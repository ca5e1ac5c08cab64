// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/FindFile.h"

#include "platform/system/CurrentDirectory.h"
#include "platform/system/FileTime.h"
#include "platform/system/LastError.h"
#include "support/TempDrives.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat;

namespace
{

// Checks the Windows-style file search against real files on temporary drives. Most tests hand a
// pattern to findAll, which runs a whole search from the first result to the close and returns the
// names, their attributes and the error if it never started. Tests that need the write time or the
// handle itself call the search functions directly. A search handle is valid from a successful
// first call until FindClose, and the last-error code must be read before that close.
class FindFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        drives.MakeFolder("c/Sounds/Media");
        // The names differ in case, extension length, number of dots and a leading dot, so each
        // pattern below separates some of them from the rest.
        for (const char* name : {"a.wav", "B.WAV", "c.wave", "d.wav.txt", "noext", ".hidden.wav"})
            drives.MakeFile(std::string("c/Sounds/") + name);
        drives.MakeFile("c/root.wav");
    }

    // Every result of a search, name -> attribute word; the order of the names as found.
    struct Found {
        std::map<std::string, DWORD> attributes;
        // Kept beside the map because the map sorts its keys and would lose the order in which the
        // names were found.
        std::vector<std::string> order;
        // Stays ERROR_SUCCESS once a first result was found, so a search that wrongly succeeds
        // also fails a check for an error code.
        DWORD error = ERROR_SUCCESS;
    };

    // Runs one complete search. With the default operation it goes through FindFirstFileA,
    // otherwise through FindFirstFileExA, so both entry points are covered by the same loop.
    static Found findAll(const std::string& pattern, FINDEX_SEARCH_OPS op = FindExSearchNameMatch)
    {
        Found found;
        WIN32_FIND_DATAA data;
        HANDLE search =
            op == FindExSearchNameMatch ? FindFirstFileA(pattern, data) : FindFirstFileExA(pattern, op, data);
        if (search == INVALID_HANDLE_VALUE) {
            found.error = GetLastError();
            return found;
        }
        // The first call has already filled in a result, so it must be stored before the next one
        // is asked for. A plain while loop would lose it.
        do {
            found.attributes[data.cFileName] = data.dwFileAttributes;
            found.order.push_back(data.cFileName);
        } while (FindNextFileA(search, data));
        // Tells a search that came to its end from one that broke off. It has to stand before
        // FindClose, which may set a code of its own.
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(search));
        return found;
    }

    // Sorts by byte value, so expected lists put dots first, then capitals, then small letters:
    // ".hidden.wav", "B.WAV", "a.wav".
    static std::vector<std::string> sortedNames(const Found& found)
    {
        std::vector<std::string> names = found.order;
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDrives drives{TempDrives::Layout::WithShareAndFloppy};
};

TEST_F(FindFileTest, PatternsMatchLongNamesIgnoringCase)
{
    using Names = std::vector<std::string>;
    // "*.*" matches names without a dot too, and "noext.*" finds "noext". A '?' takes one
    // character, or none before a dot or at the end, so "a?.wav" finds "a.wav" and "?.wav?" finds
    // both "a.wav" and "c.wave". Only long names count: "*.wav" must not find "c.wave". "C:*.wav"
    // has no backslash and searches the current folder of C:, here its root.
    const std::vector<std::pair<std::string, Names>> cases{
        {"C:\\Sounds\\*.wav", {".hidden.wav", "B.WAV", "a.wav"}},
        {"C:\\Sounds\\*.*",
         {".", "..", ".hidden.wav", "B.WAV", "Media", "a.wav", "c.wave", "d.wav.txt", "noext"}},
        {"C:\\Sounds\\?.wav", {"B.WAV", "a.wav"}},
        {"C:\\Sounds\\?.wav?", {"B.WAV", "a.wav", "c.wave"}}, // '?' at the end may take nothing
        {"C:\\Sounds\\a?.wav", {"a.wav"}},
        {"C:\\Sounds\\??.wav", {"B.WAV", "a.wav"}},
        {"C:\\Sounds\\noext.*", {"noext"}},
        {"C:\\Sounds\\b.wav", {"B.WAV"}},
        {"C:\\Sounds\\A.WAV", {"a.wav"}},
        {"C:\\Sounds\\media", {"Media"}},
        {"C:\\*.*", {"Sounds", "root.wav"}},
        {"C:\\*", {"Sounds", "root.wav"}},
        {"C:*.wav", {"root.wav"}},
    };
    for (const auto& [pattern, names] : cases) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(sortedNames(findAll(pattern)), names);
    }
}

TEST_F(FindFileTest, DotEntriesComeFirstBelowARootAndNotAtIt)
{
    const Found below = findAll("C:\\Sounds\\*");
    ASSERT_GE(below.order.size(), 2u);
    EXPECT_EQ(below.order[0], ".");
    EXPECT_EQ(below.order[1], "..");
    EXPECT_EQ(below.attributes.at("."), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(below.attributes.at(".."), FILE_ATTRIBUTE_DIRECTORY);

    // The root of a drive has no parent to offer, so neither dot entry is listed there. The same
    // holds for the root of a share, which is why an empty one gives an error rather than an empty
    // list.
    EXPECT_EQ(findAll("C:\\*").attributes.count("."), 0u);
    EXPECT_EQ(findAll("\\\\server\\share\\*").error, ERROR_FILE_NOT_FOUND)
        << "an empty share root has no entries";
    drives.MakeFolder("share/dir");
    // An empty folder below the root still has its two dot entries, so this search succeeds.
    EXPECT_EQ(sortedNames(findAll("\\\\server\\share\\dir\\*")), (std::vector<std::string>{".", ".."}));
}

TEST_F(FindFileTest, ResultsCarryAttributesAndLastWriteTime)
{
    drives.MakeFile("c/Sounds/locked.wav");
    chmod(drives.Posix("c/Sounds/locked.wav").c_str(), 0444);
    // Matches the pattern by name and must be reported as a system file without being opened,
    // since opening a FIFO for reading waits for a writer.
    mkfifo(drives.Posix("c/Sounds/pipe.wav").c_str(), 0644);
    symlink("a.wav", drives.Posix("c/Sounds/link.wav").c_str());
    symlink("gone.wav", drives.Posix("c/Sounds/dangling.wav").c_str());
    drives.SetModified(drives.Posix("c/Sounds/a.wav"), 1'000'000'000); // 2001-09-09 01:46:40 UTC

    const Found found = findAll("C:\\Sounds\\*.wav");
    EXPECT_EQ(found.attributes.at("a.wav"), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(found.attributes.at(".hidden.wav"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(found.attributes.at("locked.wav"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(found.attributes.at("pipe.wav"), FILE_ATTRIBUTE_SYSTEM);
    // Has the attributes of the file it points to, as nothing in the word tells that it is a link.
    EXPECT_EQ(found.attributes.at("link.wav"), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(found.attributes.count("dangling.wav"), 0u) << "a dangling link is not a file";

    // A search of its own, because findAll keeps no times.
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA("C:\\Sounds\\a.wav", data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // The time comes as two 32-bit halves. The high one must be widened before the shift, or its
    // bits would be lost.
    const std::uint64_t ticks =
        (std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    // File times count steps of 100 nanoseconds from 1601. 11,644,473,600 seconds lie between 1601
    // and 1970, and each second has 10,000,000 steps.
    EXPECT_EQ(ticks, (1'000'000'000ull + 11'644'473'600ull) * 10'000'000ull);
    EXPECT_FALSE(FindNextFileA(search, data));
    FindClose(search);
}

// Names that would read as paths when handed back are left out: a backslash separates folders,
// and a colon after the first byte names a drive. A colon elsewhere is an ordinary byte.
TEST_F(FindFileTest, NamesAreBytesAndBackslashNamesAreLeftOut)
{
    // The byte E9 followed by a dot is not valid UTF-8, so this name only survives if names are
    // passed on without being decoded.
    const std::string latin1 = "caf\xe9.wav";
    drives.MakeFile("c/Sounds/" + latin1);
    drives.MakeFile("c/Sounds/back\\slash.wav");
    drives.MakeFile("c/Sounds/c:drive.wav");
    drives.MakeFile("c/Sounds/12:30.wav");
    drives.MakeFile("c/Sounds/:colon.wav");
    const Found found = findAll("C:\\Sounds\\*.wav");
    EXPECT_EQ(found.attributes.count(latin1), 1u);
    EXPECT_EQ(found.attributes.count("back\\slash.wav"), 0u);
    // The name must not come back cut off at its backslash either, as that would name a file that
    // does not exist.
    EXPECT_EQ(found.attributes.count("slash.wav"), 0u);
    EXPECT_EQ(found.attributes.count("c:drive.wav"), 0u);
    EXPECT_EQ(found.attributes.count("12:30.wav"), 1u);
    EXPECT_EQ(found.attributes.count(":colon.wav"), 1u);
    // Letters match in any case, while the byte E9 is the same on both sides. The result has the
    // spelling on disk, not that of the pattern.
    EXPECT_EQ(findAll("C:\\Sounds\\CAF\xe9.WAV").order, std::vector<std::string>{latin1});
}

// Limited to folders, a search finds every folder (also through a link, and the dot entries) and
// none of the regular files, FIFOs or dangling links; a link to a file may come, as its kind is
// only known by looking.
TEST_F(FindFileTest, ASearchLimitedToFoldersFindsEveryFolder)
{
    drives.MakeFolder("c/Sounds/.cache");
    mkfifo(drives.Posix("c/Sounds/pipe.wav").c_str(), 0644);
    symlink("Media", drives.Posix("c/Sounds/folderLink").c_str());
    symlink("a.wav", drives.Posix("c/Sounds/fileLink.wav").c_str());
    symlink("gone", drives.Posix("c/Sounds/dangling").c_str());

    // A folder is known from its attribute bit below, not from being in the result. That lets
    // fileLink.wav appear or be missing without changing the outcome.
    const Found all = findAll("C:\\Sounds\\*", FindExSearchLimitToDirectories);
    std::vector<std::string> folders;
    for (const auto& [name, attributes] : all.attributes)
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            folders.push_back(name);
    // No sorting is needed, as the loop walks a map and so gets the names in byte order.
    EXPECT_EQ(folders, (std::vector<std::string>{".", "..", ".cache", "Media", "folderLink"}));
    for (const char* file : {"a.wav", "B.WAV", "noext", "pipe.wav", "dangling"})
        EXPECT_EQ(all.attributes.count(file), 0u) << file;

    // Only regular files match: nothing to find.
    EXPECT_EQ(findAll("C:\\Sounds\\?.wav", FindExSearchLimitToDirectories).error, ERROR_FILE_NOT_FOUND);
    // Without a wildcard the limit does not filter: the same file that "?.wav" could not find is
    // returned here.
    EXPECT_EQ(findAll("C:\\Sounds\\a.wav", FindExSearchLimitToDirectories).order,
              std::vector<std::string>{"a.wav"})
        << "a name looked up directly is found whatever it is";
}

// A Linux name may hold '*' or '?': a folder of that name is searched as named, and only where
// no folder has the name as written is the folder part no valid name.
TEST_F(FindFileTest, AFolderWhoseNameHoldsWildcardsIsSearchedAsNamed)
{
    drives.MakeFolder("c/Odd?/Wh*t");
    drives.MakeFile("c/Odd?/Wh*t/a.wav");
    drives.MakeFile("c/Odd?/Wh*t/b.wav");
    EXPECT_EQ(sortedNames(findAll("C:\\Odd?\\Wh*t\\*.wav")), (std::vector<std::string>{"a.wav", "b.wav"}));
    EXPECT_EQ(findAll("C:\\Odd?\\Wh*t\\b.wav").order, std::vector<std::string>{"b.wav"});
    // As a pattern "W*" would match the folder "Wh*t", but wildcards are only expanded in the last
    // part. No folder is literally called "W*", so the name is refused.
    EXPECT_EQ(findAll("C:\\Odd?\\W*\\*.wav").error, ERROR_INVALID_NAME);
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Odd?"));
    // The literal reading of a folder name must also work when the path starts at a current folder
    // whose own name holds a '?'.
    EXPECT_EQ(findAll("Wh*t\\a.wav").order, std::vector<std::string>{"a.wav"});
}

TEST_F(FindFileTest, RelativePatternsSearchTheCurrentDirectory)
{
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Sounds\\Media"));
    EXPECT_EQ(findAll("..\\a.wav").order, std::vector<std::string>{"a.wav"});
    // Media is empty, so the dot entries alone prove that the search ran there and not in Sounds,
    // which has files.
    EXPECT_EQ(sortedNames(findAll("*.*")), (std::vector<std::string>{".", ".."}));
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Sounds"));
    EXPECT_EQ(findAll("a.wav").order, std::vector<std::string>{"a.wav"});
}

TEST_F(FindFileTest, FailuresGiveTheCodeOfTheirCause)
{
    // A file directly before the last part is ERROR_INVALID_NAME, but one further up is
    // ERROR_PATH_NOT_FOUND. "Med?a" would match Media as a pattern and is still refused, since
    // folder parts are not expanded. A path ending in a backslash leaves no name to look for. The
    // 270-byte folder name is over the usual Linux limit of 255.
    const std::vector<std::pair<std::string, DWORD>> cases{
        {"C:\\Sounds\\*.mid", ERROR_FILE_NOT_FOUND},
        {"C:\\Sounds\\missing.wav", ERROR_FILE_NOT_FOUND},
        {"C:\\Sounds\\", ERROR_FILE_NOT_FOUND},
        {"C:\\missing\\*.wav", ERROR_PATH_NOT_FOUND},
        // A file as the folder of the search: its name followed by a separator is no valid name.
        {"C:\\Sounds\\a.wav\\*", ERROR_INVALID_NAME},
        {"C:\\Sounds\\a.wav\\b.wav", ERROR_INVALID_NAME},
        {"C:\\Sounds\\a.wav\\Media\\*", ERROR_PATH_NOT_FOUND},
        {"C:\\*\\a.wav", ERROR_INVALID_NAME},
        {"C:\\Sounds\\Med?a\\*.wav", ERROR_INVALID_NAME},
        {"Q:\\*", ERROR_PATH_NOT_FOUND},
        {"A:\\*", ERROR_NOT_READY},
        {"\\\\other\\share\\*", ERROR_BAD_NETPATH},
        {"C:\\" + std::string(270, 'n') + "\\*", ERROR_FILENAME_EXCED_RANGE},
    };
    for (const auto& [pattern, code] : cases) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(findAll(pattern).error, code);
    }
}

TEST_F(FindFileTest, AFolderThatMayNotBeReadIsAccessDenied)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may read every folder";
    drives.MakeFolder("c/Locked");
    // Listing a folder needs its read permission, which mode 0 takes away even from the owner. The
    // error must not look like a search without matches.
    ASSERT_EQ(chmod(drives.Posix("c/Locked").c_str(), 0), 0);
    EXPECT_EQ(findAll("C:\\Locked\\*.wav").error, ERROR_ACCESS_DENIED);
}

TEST_F(FindFileTest, HandlesThatAreNotOpenSearchesAreRefused)
{
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA("C:\\Sounds\\*.wav", data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(FindClose(search));
    // The value in the variable is unchanged after the first close, so the functions have to
    // recognise by themselves that it no longer stands for an open search.
    EXPECT_FALSE(FindClose(search));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FindNextFileA(search, data));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // This is what a failed first call returns, so a caller that goes on without checking gets a
    // plain failure.
    EXPECT_FALSE(FindNextFileA(INVALID_HANDLE_VALUE, data));
}

} // namespace
