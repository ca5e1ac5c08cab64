// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "browse/TDirectoryListBox.h"
#include "browse/TDriveComboBox.h"
#include "browse/TFileListBox.h"
#include "platform/forms/TForm.h"

#include <tuple>

// A new 400 x 300 window (not shown) with the three lists placed and linked as the main window
// links them: the drive selector leads the folder list, which leads the file list. The caller
// deletes the window, and with it the lists.
std::tuple<plat::TForm*, browse::TDirectoryListBox*, browse::TDriveComboBox*, browse::TFileListBox*>
MakeBrowseWindow();
