// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/system/LexicalPath.h"
#include "platform/system/WinTypes.h"

#include <string>
#include <string_view>

namespace plat
{

// The process current directory as a path text, with a folder kept per drive. Every successful
// change also moves the real working directory (chdir), so code that opens relative POSIX names
// finds what the path text names.
//
// Failure codes: missing last part 2, missing earlier part 3, drive that does not exist 3, not
// allowed 5, no medium 21, unmounted network share 53, a file where a folder is needed 267, too long
// 206 (the folder with a trailing backslash must fit in MAX_PATH - 1); 123 for an empty text, a '*'
// or '?' in a name where no folder has that name as written, or a file's name followed by a
// separator ("ding.wav\").
class CurrentDirectory
{
public:
    static std::string Text();
    // Change to a path text; ERROR_SUCCESS or the failure code (state untouched on failure).
    static DWORD Change(std::string_view pathText);
    // The full path text of any path text, resolved against the current state.
    static FullPathText Resolve(std::string_view pathText);
    // Forget the kept folders and start again from the real working directory when a drive covers
    // it, else from the root of the first drive (C: normally), moving the real working directory there.
    static void Reset();

private:
    static DWORD ChangeHere(std::string_view pathText);
};

bool SetCurrentDirectoryA(const std::string& path);
// Absolute, no trailing backslash except at a root, at most MAX_PATH - 1 characters.
std::string GetCurrentDirectoryA();

} // namespace plat
