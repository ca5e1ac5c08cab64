// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace browse
{

// A path text taken apart as the lists take it: the drive, the folder to enter, the last part.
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

} // namespace browse
