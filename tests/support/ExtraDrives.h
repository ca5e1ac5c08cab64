// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "TempDrives.h"
#include "platform/system/DriveMap.h"

#include <string>
#include <vector>

// A drive of a kind of its own beside the temp drives C: and D:, its root a temp folder named
// after its letter ("E:" -> ".../E").
plat::Drive TempDrive(const TempDrives& drives, char letter, plat::UINT type, const std::string& label = "");

// Installs the temp drives together with further ones; the current directory goes back to C:\.
void AddDrives(const std::vector<plat::Drive>& extra);
