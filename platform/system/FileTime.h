// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/system/WinTypes.h"

#include <ctime>

namespace plat
{

FILETIME FileTimeFromTimespec(const struct timespec& ts);

// UTC to local time, with the zone offset that applied at that moment.
bool FileTimeToLocalFileTime(const FILETIME& in, FILETIME& out);
// The DOS date and time words of a (local) file time; fails with ERROR_INVALID_PARAMETER outside
// the years 1980 to 2107. Seconds are kept in steps of two.
bool FileTimeToDosDateTime(const FILETIME& fileTime, WORD& date, WORD& time);

} // namespace plat
