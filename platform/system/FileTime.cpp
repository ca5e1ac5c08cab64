// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/FileTime.h"

#include "platform/system/LastError.h"

#include <cstdint>

namespace plat
{

namespace
{

// Converts POSIX times to FILETIME, shifts those from UTC to local time, and packs them into DOS
// date and time words. The arithmetic runs on a signed 64-bit tick count, so a value with the top
// bit set turns negative and both FILETIME readers refuse it. DOS words carry no zone, so convert
// to local time first.
constexpr std::int64_t TicksPerSecond = 10'000'000;
constexpr std::int64_t SecondsFrom1601To1970 = 11'644'473'600;

std::int64_t TicksOf(const FILETIME& ft)
{
    return static_cast<std::int64_t>((std::uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

FILETIME FromTicks(std::int64_t ticks)
{
    const auto bits = static_cast<std::uint64_t>(ticks);
    return FILETIME{static_cast<DWORD>(bits & 0xFFFFFFFF), static_cast<DWORD>(bits >> 32)};
}

// Seconds since 1970 of a file time, rounded down.
std::int64_t UnixSecondsOf(std::int64_t ticks)
{
    // Division truncates toward zero, so a negative remainder needs one more step down: -1 tick
    // gives 0, then -1.
    std::int64_t seconds = ticks / TicksPerSecond;
    if (ticks % TicksPerSecond < 0)
        --seconds;
    return seconds - SecondsFrom1601To1970;
}

} // namespace

FILETIME FileTimeFromTimespec(const struct timespec& ts)
{
    // One tick is 100 ns: 250 ns past 1970 gives 116444736000000000 + 2. Times before 1601 become
    // 0.
    const std::int64_t ticks =
        (std::int64_t(ts.tv_sec) + SecondsFrom1601To1970) * TicksPerSecond + ts.tv_nsec / 100;
    return FromTicks(ticks < 0 ? 0 : ticks);
}

bool FileTimeToLocalFileTime(const FILETIME& in, FILETIME& out)
{
    const std::int64_t ticks = TicksOf(in);
    if (ticks < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const time_t seconds = static_cast<time_t>(UnixSecondsOf(ticks));
    struct tm local;
    if (!localtime_r(&seconds, &local)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Adding to the original ticks keeps the fraction of a second.
    out = FromTicks(ticks + std::int64_t(local.tm_gmtoff) * TicksPerSecond);
    return true;
}

bool FileTimeToDosDateTime(const FILETIME& fileTime, WORD& date, WORD& time)
{
    const std::int64_t ticks = TicksOf(fileTime);
    const time_t seconds = static_cast<time_t>(UnixSecondsOf(ticks));
    struct tm parts;
    // gmtime_r applies no second zone shift. The year field has seven bits, hence 1980 + 127 =
    // 2107.
    if (ticks < 0 || !gmtime_r(&seconds, &parts) || parts.tm_year + 1900 < 1980 ||
        parts.tm_year + 1900 > 2107) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // 15 March 2024 packs as 44, 3, 15: 0x586F.
    date =
        static_cast<WORD>(((parts.tm_year + 1900 - 1980) << 9) | ((parts.tm_mon + 1) << 5) | parts.tm_mday);
    time = static_cast<WORD>((parts.tm_hour << 11) | (parts.tm_min << 5) | (parts.tm_sec / 2));
    return true;
}

} // namespace plat
