// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/LexicalPath.h"

#include "platform/system/AsciiCase.h"

#include <algorithm>
#include <vector>

namespace plat
{

namespace
{

// Where the root of a full or network text ends: "C:" -> 2, "\\srv\share" -> its length.
// 0 when the text has no root; npos when a network text lacks its server or share.
std::size_t RootLengthOf(std::string_view text)
{
    if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') {
        const std::size_t serverEnd = text.find('\\', 2);
        if (serverEnd == 2 || serverEnd == std::string_view::npos)
            return std::string_view::npos;
        const std::size_t shareEnd = std::min(text.find('\\', serverEnd + 1), text.size());
        if (shareEnd == serverEnd + 1)
            return std::string_view::npos;
        return shareEnd;
    }
    if (text.size() >= 2 && text[1] == ':' && IsAsciiLetter(text[0]))
        return 2;
    return 0;
}

FullPathText Compose(std::string_view root, const std::vector<std::string_view>& parts)
{
    FullPathText full;
    full.text = root;
    full.rootLength = root.size();
    for (std::string_view part : parts) {
        full.text += '\\';
        full.text += part;
    }
    if (parts.empty())
        full.text += '\\';
    return full;
}

FullPathText Failure(DWORD code)
{
    FullPathText full;
    full.error = code;
    return full;
}

} // namespace

FullPathText ResolvePathText(std::string_view text, std::string_view current,
                             const std::function<std::string(char)>& driveFolder)
{
    // A path text ends at its first NUL, as a C string would.
    std::string path(text.substr(0, text.find('\0')));
    std::replace(path.begin(), path.end(), '/', '\\');
    if (path.empty())
        return Failure(ERROR_INVALID_NAME);

    // base: the full text the relative rest applies to.
    std::string base;
    std::string_view rest;
    const std::size_t rootLength = RootLengthOf(path);
    if (rootLength == std::string_view::npos)
        return Failure(path.size() > 2 ? ERROR_BAD_NETPATH : ERROR_INVALID_NAME);
    if (rootLength > 2 || (rootLength == 2 && path.size() > 2 && path[2] == '\\')) {
        base = path.substr(0, rootLength);
        rest = std::string_view(path).substr(rootLength);
    } else if (rootLength == 2) {
        base = driveFolder(AsciiUpper(path[0]));
        if (base.empty())
            base = path.substr(0, 2);
        rest = std::string_view(path).substr(2);
    } else if (path[0] == '\\') {
        const std::size_t currentRoot = RootLengthOf(current);
        if (currentRoot == 0 || currentRoot == std::string_view::npos)
            return Failure(ERROR_INVALID_NAME);
        base = current.substr(0, currentRoot);
        rest = path;
    } else {
        base = current;
        rest = path;
    }

    const std::size_t baseRoot = RootLengthOf(base);
    if (baseRoot == 0 || baseRoot == std::string_view::npos)
        return Failure(ERROR_INVALID_NAME);
    std::vector<std::string_view> parts;
    ApplyPathParts(parts, std::string_view(base).substr(baseRoot), '\\');
    const std::size_t firstWritten = ApplyPathParts(parts, rest, '\\');
    // A colon belongs to a drive part only; within a name it is no valid path text (and the path
    // routines would split the name there).
    for (const std::string_view part : parts)
        if (part.find(':') != std::string_view::npos)
            return Failure(ERROR_INVALID_NAME);
    FullPathText full = Compose(std::string_view(base).substr(0, baseRoot), parts);
    // Only the names the text itself brings count: the folder it is relative to is already entered.
    full.wildcards = std::any_of(parts.begin() + firstWritten, parts.end(), [](std::string_view part) {
        return part.find_first_of("*?") != std::string_view::npos;
    });
    full.trailingSeparator = !parts.empty() && path.back() == '\\';
    return full;
}

std::size_t ApplyPathParts(std::vector<std::string_view>& parts, std::string_view relative, char separator)
{
    std::size_t kept = parts.size();
    std::size_t start = 0;
    while (start <= relative.size()) {
        const std::size_t end = std::min(relative.find(separator, start), relative.size());
        const std::string_view part = relative.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            kept = std::min(kept, parts.size());
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return kept;
}

} // namespace plat
