// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace browse
{

// The routines the drive selector, the folder list and the file list share. They work on the
// process current directory, which the lists keep on the folder whose files are shown.

// True when the text names an existing folder; a relative text is taken relative to the process
// current directory. An empty text gives false.
bool FolderExists(const std::string& text);

// True when a directory search for the name finds an entry that is not a folder and whose
// last-write time, in local time, is a valid DOS date and time (the years 1980 to 2107).
bool FileExists(const std::string& name);

// Changes the process current directory, or throws EInOutError with the system's error code.
void ChangeDirectory(const std::string& text);

// Makes the folder a list shows the process current directory again before a move, so that a
// relative text is taken relative to it. Nothing happens when it is current already, or when it
// no longer exists.
void ReturnToShownFolder(const std::string& folder);

} // namespace browse
