// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

namespace browse
{

// The parts of a path text ("C:\Sounds\ding.wav", "\\server\share\dir", "Media"), as the lists
// and the program take them apart. Pure text operations: nothing here touches the file system.

// "C:" for a drive path, "\\server\share" for a network path, "" for a relative path.
std::string DrivePart(std::string_view text);

// The text after the last '\' or ':' ("" when the text ends with one of them).
std::string LastPart(std::string_view text);

// The text up to and including the last '\' or ':' ("" when there is neither). A '/' is no
// delimiter.
std::string FolderPart(std::string_view text);

// True when the text contains '*' or '?'.
bool HasWildcards(std::string_view text);

} // namespace browse
