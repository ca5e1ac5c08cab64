// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/FolderEntries.h"

#include "platform/forms/EStringListError.h"
#include "support/TempDrives.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace browse;

using Kind = FolderEntries::Kind;

namespace
{

// Checks how a folder path becomes a flat list of entries: the path from the root downwards, then
// the subfolders one level deeper. The fixture builds a small tree and two extra drives, and each
// test reads a FolderEntries from a path and compares its entries, order or paths. ExpectEntries
// compares the whole list, while Subfolders picks out the names alone for tests about sorting and
// filtering.
struct Expected {
    const char* text;
    Kind kind;
    int level;
};

// The count is asserted first because the loop indexes both lists. A failed assertion leaves this
// helper only, and the calling test goes on.
void ExpectEntries(const FolderEntries& entries, const std::vector<Expected>& expected)
{
    ASSERT_EQ(entries.Count(), int(expected.size())) << entries.Folder();
    for (int i = 0; i < entries.Count(); ++i) {
        const FolderEntries::Entry& entry = entries.Entries()[i];
        EXPECT_EQ(entry.text, expected[i].text) << entries.Folder() << " entry " << i;
        EXPECT_EQ(entry.kind, expected[i].kind) << entries.Folder() << " entry " << i;
        EXPECT_EQ(entry.level, expected[i].level) << entries.Folder() << " entry " << i;
    }
}

// Keeps list order, so callers can check sorting as well as membership.
std::vector<std::string> Subfolders(const FolderEntries& entries)
{
    std::vector<std::string> names;
    for (const FolderEntries::Entry& entry : entries.Entries())
        if (entry.kind == Kind::Subfolder)
            names.push_back(entry.text);
    return names;
}

// Gives each test drive C with two subfolders under Media, a drive E that ignores case and a
// network drive X. "Chimes" and "alarms" differ in the case of their first letter, so a sort by
// bytes would put them the wrong way round.
class FolderEntriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        drives.MakeFolder("C:\\Windows\\Media\\Chimes");
        drives.MakeFolder("C:\\Windows\\Media\\alarms");
        plat::Drive insensitive = drives.NewDrive('E', plat::DRIVE_FIXED);
        insensitive.caseSensitive = false;
        plat::Drive network = drives.NewDrive('X', plat::DRIVE_REMOTE);
        network.remoteName = "\\\\server\\share";
        drives.AddDrives({insensitive, network});
    }
    TempDrives drives;
};

} // namespace

TEST_F(FolderEntriesTest, PathFromTheRootThenTheSubfoldersWithTheCurrentEntryLastBeforeThem)
{
    // Neither the hidden folder nor the file appears in the expected list.
    drives.MakeFolder("C:\\Windows\\Media\\.hidden");
    drives.MakeFile("C:\\Windows\\Media\\ding.wav");
    drives.MakeFolder("X:\\a\\b\\inner");

    const FolderEntries media = FolderEntries::Read("C:\\Windows\\Media");
    ExpectEntries(media, {{"C:\\", Kind::Ancestor, 0},
                          {"Windows", Kind::Ancestor, 1},
                          {"Media", Kind::Current, 2},
                          {"alarms", Kind::Subfolder, 3},
                          {"Chimes", Kind::Subfolder, 3}});
    EXPECT_EQ(media.CurrentIndex(), 2);

    // At a drive root the path has a single entry, so the root itself is the current one and its
    // subfolders start at level 1.
    const FolderEntries root = FolderEntries::Read("C:\\");
    ExpectEntries(root, {{"C:\\", Kind::Current, 0}, {"Windows", Kind::Subfolder, 1}});
    EXPECT_EQ(root.CurrentIndex(), 0);

    const FolderEntries network = FolderEntries::Read("\\\\server\\share\\a\\b");
    ExpectEntries(network, {{"\\\\server\\share\\", Kind::Ancestor, 0},
                            {"a", Kind::Ancestor, 1},
                            {"b", Kind::Current, 2},
                            {"inner", Kind::Subfolder, 3}});

    // The root of a share is listed with kind Ancestor, unlike C:\, yet CurrentIndex still points
    // at it.
    const FolderEntries networkRoot = FolderEntries::Read("\\\\server\\share\\");
    ExpectEntries(networkRoot, {{"\\\\server\\share\\", Kind::Ancestor, 0}, {"a", Kind::Subfolder, 1}});
    EXPECT_EQ(networkRoot.CurrentIndex(), 0);
}

TEST_F(FolderEntriesTest, SubfoldersSortIgnoringCaseAndKeepCaseTwinsOnlyOnACaseSensitiveVolume)
{
    // "A" and "a" are the case twins. Drive C lists both, with "A" first, and drive E lists "A"
    // alone.
    for (const char* name : {"b", "A", "c", "a", "Zebra", "_x", "10"}) {
        drives.MakeFolder(std::string("C:\\Sort\\") + name);
        drives.MakeFolder(std::string("E:\\Sort\\") + name);
    }
    const FolderEntries sensitive = FolderEntries::Read("C:\\Sort");
    EXPECT_TRUE(sensitive.CaseSensitive());
    EXPECT_EQ(Subfolders(sensitive), (std::vector<std::string>{"_x", "10", "A", "a", "b", "c", "Zebra"}));

    const FolderEntries insensitive = FolderEntries::Read("E:\\Sort");
    EXPECT_FALSE(insensitive.CaseSensitive());
    EXPECT_EQ(Subfolders(insensitive), (std::vector<std::string>{"_x", "10", "A", "b", "c", "Zebra"}));
}

// A folder whose name holds a colon or a backslash could not be entered by its path text.
TEST_F(FolderEntriesTest, FoldersWhosePathTextWouldSplitAreNotListed)
{
    // Made through the host file system, because in a drive path the backslash in a\b would
    // separate two folders. This also creates C:\Odd itself.
    for (const char* name : {"12", "12:30", "c:d", "a\\b", "x"})
        std::filesystem::create_directories(drives.Posix("C:\\Odd") + "/" + name);
    EXPECT_EQ(Subfolders(FolderEntries::Read("C:\\Odd")), (std::vector<std::string>{"12", "x"}));
}

TEST_F(FolderEntriesTest, AFolderThatCannotBeSearchedHasNoSubfolders)
{
    // The folder does not exist, yet its path still gives the entries C:\, Windows and Gone, so
    // the current index is 2.
    const FolderEntries gone = FolderEntries::Read("C:\\Windows\\Gone");
    EXPECT_TRUE(Subfolders(gone).empty());
    EXPECT_EQ(gone.CurrentIndex(), 2);
}

TEST_F(FolderEntriesTest, EntryPaths)
{
    drives.MakeFolder("X:\\a\\b\\inner");
    const FolderEntries media = FolderEntries::Read("C:\\Windows\\Media");
    const FolderEntries root = FolderEntries::Read("C:\\");
    const FolderEntries network = FolderEntries::Read("\\\\server\\share\\a\\b");
    const struct {
        const FolderEntries& entries;
        int index;
        const char* path;
    } cases[] = {
        {media, 0, "C:\\"},
        {media, 1, "C:\\Windows"},
        {media, 2, "C:\\Windows\\Media"},
        {media, 3, "C:\\Windows\\Media\\alarms"},
        {media, 4, "C:\\Windows\\Media\\Chimes"},
        {media, 5, ""},
        {media, 1000, ""},
        {root, 0, "C:\\"},
        {root, 1, "C:\\Windows"},
        {network, 0, "\\\\server\\share\\"},
        {network, 1, "\\\\server\\share\\a"},
        {network, 2, "\\\\server\\share\\a\\b"},
        {network, 3, "\\\\server\\share\\a\\b\\inner"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.entries.Path(c.index), c.path) << c.entries.Folder() << " entry " << c.index;
}

TEST_F(FolderEntriesTest, AnIndexBelowZeroIsOutOfBounds)
{
    const FolderEntries media = FolderEntries::Read("C:\\Windows\\Media");
    for (const int index : {-1, -7}) {
        // Unlike an index past the end, a negative one throws. ADD_FAILURE is reached only if Path
        // returns.
        try {
            media.Path(index);
            ADD_FAILURE() << index;
        } catch (const plat::EStringListError& error) {
            EXPECT_EQ(error.Message(), "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
}
