// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/shell/CommandLine.h"

#include "platform/system/PathConversion.h"

#include <utility>

namespace plat
{
namespace
{

// Keeps the process's arguments in one file-wide vector, which SetProcessArguments replaces and
// ParamStr reads, and splits command-line texts into items. CommandLineItem does not touch that
// vector: it rescans its text from the start on each call, alternating SkipToItem and ReadItem.
std::vector<std::string> processArguments;

bool IsSeparator(char c)
{
    const auto code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}

// Skips separators and empty quoted pairs, which do not start an item.
std::size_t SkipToItem(std::string_view line, std::size_t pos)
{
    for (;;) {
        while (pos < line.size() && IsSeparator(line[pos]))
            ++pos;
        // Only a pair standing before an item is skipped: `""a` starts at a, while in `a""b`
        // ReadItem meets the pair and yields ab.
        if (line.substr(pos, 2) != "\"\"")
            return pos;
        pos += 2;
    }
}

// Reads one item starting at `pos`; returns the position after it.
std::size_t ReadItem(std::string_view line, std::size_t pos, std::string& item)
{
    item.clear();
    while (pos < line.size() && !IsSeparator(line[pos])) {
        if (line[pos] != '"') {
            item += line[pos++];
            continue;
        }
        const std::size_t close = line.find('"', pos + 1);
        // An unclosed quote runs to the end of the text. For `a"b c"d` the passes append a, then b
        // c, then d, giving `ab cd`.
        const std::size_t end = close == std::string_view::npos ? line.size() : close;
        item.append(line.substr(pos + 1, end - pos - 1));
        pos = close == std::string_view::npos ? end : close + 1;
    }
    return pos;
}

} // namespace

void SetProcessArguments(std::vector<std::string> arguments)
{
    processArguments = std::move(arguments);
}

void SetProcessArguments(int argc, char** argv)
{
    SetProcessArguments(std::vector<std::string>(argv, argv + argc));
}

std::string CommandLineItem(std::string_view commandLine, int index)
{
    commandLine = commandLine.substr(0, commandLine.find('\0'));
    std::string item;
    std::size_t pos = 0;
    // A negative index skips the loop and returns the still empty item.
    for (int i = 0; i <= index; ++i) {
        pos = SkipToItem(commandLine, pos);
        if (pos >= commandLine.size())
            return {};
        pos = ReadItem(commandLine, pos, item);
    }
    return item;
}

std::string ParamStr(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= processArguments.size())
        return {};
    // Item 0 goes out as stored, without the path conversion that later items get.
    if (index == 0)
        return processArguments[0];
    return PathTextFromPosix(processArguments[index]);
}

} // namespace plat
