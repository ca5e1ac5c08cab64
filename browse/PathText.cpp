// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/PathText.h"

namespace browse
{

namespace
{

// Cuts path texts by position alone, at a leading drive or share and at the last delimiter.
// FolderPart and LastPart cut at the same place, so their results join back to the whole text:
// "C:\Sounds\ding.wav" gives "C:\Sounds\" and "ding.wav".
std::size_t LastDelimiter(std::string_view text)
{
    return text.find_last_of("\\:");
}

} // namespace

std::string DrivePart(std::string_view text)
{
    if (text.size() >= 2 && text[1] == ':')
        return std::string(text.substr(0, 2));
    if (text.substr(0, 2) != "\\\\")
        return {};
    // Up to, not including, the backslash after the share name.
    const std::size_t serverEnd = text.find('\\', 2);
    // A server without a share, such as "\\server", is the drive part as a whole.
    if (serverEnd == std::string_view::npos)
        return std::string(text);
    // In "\\server\share\dir" serverEnd is 8 and the next backslash stands at 14, so 14 characters
    // are kept. Without a further backslash the whole text is.
    return std::string(text.substr(0, text.find('\\', serverEnd + 1)));
}

std::string LastPart(std::string_view text)
{
    const std::size_t delimiter = LastDelimiter(text);
    return std::string(delimiter == std::string_view::npos ? text : text.substr(delimiter + 1));
}

std::string FolderPart(std::string_view text)
{
    const std::size_t delimiter = LastDelimiter(text);
    return delimiter == std::string_view::npos ? std::string() : std::string(text.substr(0, delimiter + 1));
}

bool HasWildcards(std::string_view text)
{
    return text.find_first_of("*?") != std::string_view::npos;
}

} // namespace browse
