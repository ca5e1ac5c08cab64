// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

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

struct SplitPath {
    char drive = '\0';  // drive letter, NUL when the text names no drive (network path)
    std::string folder; // folder part
    std::string last;   // last part: a file name, a pattern, or empty when the text names a folder
};

// Resolves a path text against the process current directory by entering the folders it names,
// so it fails early (EInOutError) on a path that cannot be entered. A last part that names no
// existing file and has no wildcards must be a folder and becomes part of the folder part. Leaves
// the process current directory as it found it.
SplitPath SplitPathText(const std::string& text);
