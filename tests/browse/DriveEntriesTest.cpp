// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/DriveEntries.h"

#include "platform/system/Volumes.h"
#include "support/TempDrives.h"

#include <gtest/gtest.h>

using namespace plat;
using namespace browse;

// Checks the list of drives built for the drive selector: which drives get an entry, in what order
// and with what text. The first test adds drives of several kinds to the C and D that TempDrives
// already has, then compares letter, kind and text entry by entry. The second test covers the
// lower-casing of text by itself.
TEST(DriveEntriesTest, OneEntryPerUsableDriveInLetterOrderWithItsKindInLowerCase)
{
    TempDrives drives;
    Drive noMedium = drives.NewDrive('A', DRIVE_REMOVABLE, "FLOPPY");
    noMedium.mediumPresent = false;
    const Drive cd = drives.NewDrive('E', DRIVE_CDROM, "Audio CD");
    const Drive ram = drives.NewDrive('F', DRIVE_RAMDISK, "Scratch");
    // The drive of unknown kind has no row in the expected table, so the list goes from f straight
    // to h.
    const Drive unknown = drives.NewDrive('G', DRIVE_UNKNOWN, "odd");
    Drive emptyFixed = drives.NewDrive('H', DRIVE_FIXED, "Spare");
    // Without a medium the label "Spare" is not shown: the fixed drive keeps empty brackets, while
    // the removable one is just "a:".
    emptyFixed.mediumPresent = false;
    Drive network = drives.NewDrive('X', DRIVE_REMOTE, "Net");
    // The remote name replaces the label and stands without brackets. Drive Y has no remote name
    // and shows its label, "y: [backup]".
    network.remoteName = "\\\\Server\\Share";
    const Drive unnamedNetwork = drives.NewDrive('Y', DRIVE_REMOTE, "Backup");
    drives.AddDrives({noMedium, cd, ram, unknown, emptyFixed, network, unnamedNetwork});

    const struct {
        char letter;
        UINT kind;
        const char* text;
    } expected[] = {
        {'a', DRIVE_REMOVABLE, "a:"},
        {'c', DRIVE_FIXED, "c: [system]"},
        {'d', DRIVE_FIXED, "d: []"},
        {'e', DRIVE_CDROM, "e: [audio cd]"},
        {'f', DRIVE_RAMDISK, "f: [scratch]"},
        {'h', DRIVE_FIXED, "h: []"},
        {'x', DRIVE_REMOTE, "x: \\\\server\\share"},
        {'y', DRIVE_REMOTE, "y: [backup]"},
    };
    const std::vector<DriveEntry> entries = ReadDriveEntries();
    // The sizes must match before the loop, which uses one index for both lists.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].letter, expected[i].letter) << i;
        EXPECT_EQ(entries[i].kind, expected[i].kind) << i;
        EXPECT_EQ(entries[i].text, expected[i].text) << i;
    }
    // SetErrorMode returns the mode it replaces, so 0 here means that reading the drives left none
    // set.
    EXPECT_EQ(SetErrorMode(0), 0u) << "the error mode is put back";
}

TEST(DriveEntriesTest, LowerCaseOfLabels)
{
    const struct {
        std::string text;
        std::string lower;
    } cases[] = {
        {"C: [SYSTEM]", "c: [system]"},
        {"e: [\xC3\x9C"
         "BER]",
         "e: [\xC3\xBC"
         "ber]"}, // UTF-8 letters lower too
        {"e: [\xDC"
         "BER]",
         "e: [\xDC"
         "ber]"}, // a stray byte stays as it is
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LowerCaseText(c.text), c.lower) << c.text;
}
