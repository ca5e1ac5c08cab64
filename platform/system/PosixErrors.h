// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/system/WinTypes.h"

#include <string_view>

namespace plat
{

// The failure code of a failed POSIX call on a path, by cause: a missing last part 2, a missing
// part before it 3, not allowed 5, no medium 21, too long 206; with folderWanted, a file where a
// folder is needed 267 (else 3).
DWORD ErrorFromErrno(int error, std::string_view posixPath, bool folderWanted);

} // namespace plat
