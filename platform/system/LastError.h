// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/system/WinTypes.h"

namespace plat
{

// The code of the last failure of a file service on the calling thread. A service that fails sets
// it; one that succeeds may leave it as it was.
DWORD GetLastError();
void SetLastError(DWORD code);

} // namespace plat
