// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/system/WinTypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat
{

// The result of turning a path text into a full path text: "X:\a\b" or "\\server\share\a".
struct FullPathText {
    DWORD error = ERROR_SUCCESS; // ERROR_INVALID_NAME for texts that name no place
    std::string text;            // no trailing backslash except at a root ("C:\", "\\srv\share\")
    std::size_t rootLength = 0;  // "C:" = 2, "\\srv\share" = its length; the root text without '\'
    // A name written in the text (not one of the folder it is relative to) holds '*' or '?': unless
    // something has that name as written (a Linux name may), the text names no single file, only a
    // search can use it.
    bool wildcards = false;
    // The text ends in a separator after a name ("Sounds\"): only a folder can be what it names.
    bool trailingSeparator = false;
};

// Applies the parts of a relative text, split at `separator`, to a list of parts: "" and "."
// vanish, ".." goes up but never above the root. Returns how many of the parts the list held before
// are still there: the parts after them come from `relative`.
std::size_t ApplyPathParts(std::vector<std::string_view>& parts, std::string_view relative, char separator);

// Lexical resolution of a path text the way the file services resolve it, without touching the
// disk: '/' counts as '\', empty parts and "." are dropped, ".." removes the part before it but never
// climbs above a root; letter case is kept as written; the text ends at a NUL; a name holding a
// colon makes the text invalid.
//   "\\server\share\x"  absolute network path
//   "X:\x"              absolute on drive X
//   "X:x", "X:"         relative to drive X's folder (driveFolder(X), or its root when that is empty)
//   "\x"                from the root of the current directory
//   "x", ".", ".."      relative to the current directory
// current is a full path text; driveFolder gives the folder kept for an upper-case letter.
FullPathText ResolvePathText(std::string_view text, std::string_view current,
                             const std::function<std::string(char)>& driveFolder);

} // namespace plat
