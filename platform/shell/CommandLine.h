// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat
{

// Remembers the program's name and arguments (as left once Qt has taken its options); the program
// body calls this once.
void SetProcessArguments(std::vector<std::string> arguments);
void SetProcessArguments(int argc, char** argv);

// Item `index` of a whole command-line text (item 0 is the program itself), or "" when there is no
// such item. Items are separated by runs of characters 1..32; a double quote opens a stretch, up
// to the next quote or the end, in which separators are ordinary characters; quoted and unquoted
// stretches that touch form one item; an empty quoted pair before an item is skipped; there is no
// escape character. Bytes of 128 and above are ordinary characters.
std::string CommandLineItem(std::string_view commandLine, int index);

// Item `index` of the process's command line, read anew on every call. Linux hands the arguments
// over already split, so this is argv[index], converted from POSIX syntax to a path text.
std::string ParamStr(int index);

} // namespace plat
