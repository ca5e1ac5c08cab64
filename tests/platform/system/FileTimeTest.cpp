// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/FileTime.h"

#include "platform/system/FindFile.h"
#include "platform/system/LastError.h"
#include "support/TempDrives.h"

#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace plat;

namespace
{

// Checks the conversion of file times from UTC to local time and on to the packed DOS date and
// time. The helpers build a FILETIME from a UTC calendar date, so the expected values do not
// depend on the machine's zone. The first tests feed such times straight to the conversions, and
// the last one sends them through real files and FindFirstFileA. The DOS form only covers 1980 to
// 2107, so both ends of that range are tried from either side.
FILETIME fileTimeOf(time_t seconds)
{
    return FileTimeFromTimespec(timespec{seconds, 0});
}

// Seconds since 1970 of a UTC calendar time.
time_t utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    struct tm parts {
    };
    // struct tm counts years from 1900 and months from 0, so December 2107 is stored as 207 and
    // 11. timegm reads the parts as UTC, where mktime would apply the local zone.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    return timegm(&parts);
}

TEST(FileTimeTest, DosDateAndTimeCoverTheYears1980To2107)
{
    struct Case {
        time_t when;
        bool ok;
        WORD date, time;
    };
    // The date packs years since 1980 in 7 bits, the month in 4 and the day in 5. The time packs
    // hours, minutes and seconds halved. So 2001 is stored as 21, 41 seconds become 20 and 59
    // become 29, and the largest year is 1980 + 127 = 2107.
    const std::vector<Case> cases{
        {utc(1979, 12, 31, 23, 59, 59), false, 0, 0},
        {utc(1980, 1, 1), true, (0 << 9) | (1 << 5) | 1, 0},
        {utc(2001, 9, 9, 1, 46, 41), true, (21 << 9) | (9 << 5) | 9, (1 << 11) | (46 << 5) | 20},
        {utc(2107, 12, 31, 23, 59, 59), true, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
        {utc(2108, 1, 1), false, 0, 0},
        {utc(1601, 1, 1), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        WORD date = 0xFFFF, time = 0xFFFF;
        SetLastError(0);
        EXPECT_EQ(FileTimeToDosDateTime(fileTimeOf(c.when), date, time), c.ok);
        if (c.ok) {
            EXPECT_EQ(date, c.date);
            EXPECT_EQ(time, c.time);
        } else {
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        }
    }
}

TEST(FileTimeTest, LocalTimeUsesTheZoneOffsetOfThatMoment)
{
    const std::string saved = getenv("TZ") ? getenv("TZ") : "";
    setenv("TZ", "Europe/Berlin", 1);
    // Changing the variable is not enough: the C library takes the new zone over when tzset is
    // called, which is also why the end of the test calls it again.
    tzset();
    FILETIME local;
    ASSERT_TRUE(FileTimeToLocalFileTime(fileTimeOf(utc(2020, 1, 15, 12)), local));
    WORD date, time;
    ASSERT_TRUE(FileTimeToDosDateTime(local, date, time));
    // The hour sits in the top five bits, so the shift drops minutes and seconds. Noon UTC must
    // come out as 13 in January and 14 in July, which a single fixed offset could not give.
    EXPECT_EQ(time >> 11, 13) << "CET is UTC+1";
    ASSERT_TRUE(FileTimeToLocalFileTime(fileTimeOf(utc(2020, 7, 15, 12)), local));
    ASSERT_TRUE(FileTimeToDosDateTime(local, date, time));
    EXPECT_EQ(time >> 11, 14) << "CEST is UTC+2";
    // The last second of 1979 in Berlin is 1979-12-31 22:59:59 UTC.
    ASSERT_TRUE(FileTimeToLocalFileTime(fileTimeOf(utc(1979, 12, 31, 23, 0, 0)), local));
    // The moment is still in 1979 by UTC but already midnight of 1 January 1980 in Berlin. It
    // converts only because the zone offset was applied first.
    EXPECT_TRUE(FileTimeToDosDateTime(local, date, time));
    setenv("TZ", saved.c_str(), 1);
    tzset();
}

class FileTimeOnDiskTest : public ::testing::Test
{
protected:
    TempDrives drives;
};

TEST_F(FileTimeOnDiskTest, FilesFrom1979And2108HaveNoDosTime)
{
    const std::vector<std::pair<std::string, bool>> cases{
        {"old.wav", false}, {"first.wav", true}, {"last.wav", true}, {"future.wav", false}};
    drives.MakeFile("c/old.wav");
    drives.MakeFile("c/first.wav");
    drives.MakeFile("c/last.wav");
    drives.MakeFile("c/future.wav");
    drives.SetModified(drives.Posix("c/old.wav"), utc(1979, 6, 1));
    drives.SetModified(drives.Posix("c/first.wav"), utc(1980, 1, 1));
    drives.SetModified(drives.Posix("c/last.wav"), utc(2107, 12, 31, 23, 59, 58));
    drives.SetModified(drives.Posix("c/future.wav"), utc(2108, 1, 1, 0, 0, 1));
    for (const auto& [name, convertible] : cases) {
        SCOPED_TRACE(name);
        WIN32_FIND_DATAA data;
        // The name has no wildcard, so the search yields this one file and needs no loop.
        HANDLE search = FindFirstFileA("C:\\" + name, data);
        ASSERT_NE(search, INVALID_HANDLE_VALUE);
        // The result was written into the caller's own structure, so it can still be used after
        // the search is closed.
        FindClose(search);
        FILETIME local;
        WORD date, time;
        ASSERT_TRUE(FileTimeToLocalFileTime(data.ftLastWriteTime, local));
        EXPECT_EQ(FileTimeToDosDateTime(local, date, time), convertible);
    }
}

} // namespace
