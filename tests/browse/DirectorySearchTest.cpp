// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/DirectorySearch.h"

#include "platform/system/CurrentDirectory.h"
#include "support/TempDrives.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

using namespace browse;

namespace
{

// Checks which directory entries a search returns for a pattern and an attribute mask. The helper
// drains the search into a set, so the order in which the folder is read cannot affect a
// comparison.
std::set<std::string> found(const std::string& pattern, plat::DWORD attributes)
{
    std::set<std::string> names;
    DirectorySearch search(pattern, attributes);
    while (search.Next())
        names.insert(search.Name());
    return names;
}

} // namespace

TEST(DirectorySearchTest, LeavesOutTheKindsNotAskedFor)
{
    TempDrives drives;
    drives.MakeFile("C:\\S\\plain.wav");
    drives.MakeFile("C:\\S\\.hidden.wav");
    drives.MakeFile("C:\\S\\locked.wav");
    // Mode 0444 takes away the write permission. The file is still found with mask 0x00, unlike
    // the dot file.
    chmod(drives.Posix("C:\\S\\locked.wav").c_str(), 0444);
    drives.MakeFolder("C:\\S\\folder.wav");
    drives.MakeFolder("C:\\S\\.secret");
    // The pipe matches *.wav but belongs in none of the results below.
    ASSERT_EQ(mkfifo(drives.Posix("C:\\S\\pipe.wav").c_str(), 0644), 0);

    using Names = std::set<std::string>;
    EXPECT_EQ(found("C:\\S\\*.wav", 0x23), (Names{".hidden.wav", "locked.wav", "plain.wav"}));
    EXPECT_EQ(found("C:\\S\\*.wav", 0x00), (Names{"locked.wav", "plain.wav"}));
    // Mask 0x10 adds folders, including the dot entries, but .secret stays out because it is
    // hidden as well.
    EXPECT_EQ(found("C:\\S\\*.*", 0x10), (Names{".", "..", "folder.wav", "locked.wav", "plain.wav"}));
    EXPECT_EQ(found("C:\\S\\*.mid", 0x23), Names{});
    EXPECT_EQ(found("C:\\Missing\\*.*", 0x23), Names{});
}
