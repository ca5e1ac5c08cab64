// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/FileNameList.h"

#include "browse/DirectorySearch.h"
#include "browse/NameSort.h"
#include "platform/system/FileSystemWait.h"
#include "platform/system/FreedMemory.h"

#include <string_view>

namespace browse
{

using namespace plat;

namespace
{

// Turns a mask such as "*.wav;*.mp3" into one sorted list of names. The mask is cut at each ';'
// and the pieces are searched in order within a single wait; the admitted names gather in one
// vector, which is sorted after the wait has ended. The cutting keeps empty pieces, so "*.wav;"
// gives "*.wav" and "", and the search step passes over the empty one.
std::vector<std::string> SplitMask(const std::string& mask)
{
    std::vector<std::string> patterns;
    std::string_view rest = mask;
    for (;;) {
        const std::size_t cut = rest.find(';');
        patterns.emplace_back(rest.substr(0, cut));
        if (cut == std::string_view::npos)
            return patterns;
        // Drops the piece and its ';' from the view. The view points into mask, so only the pieces
        // themselves are copied.
        rest.remove_prefix(cut + 1);
    }
}

void AddMatches(const std::string& pattern, TFileType fileType, std::vector<std::string>& names)
{
    if (pattern.empty())
        return;
    const DWORD attributes = fileType.AttributeWord();
    const bool anyAttributes = fileType.Contains(ftNormal);
    DirectorySearch search(pattern, attributes);
    while (search.Next())
        if (anyAttributes || (search.Attributes() & attributes) != 0)
            names.push_back(search.Name());
}

} // namespace

std::vector<std::string> ListFileNames(const std::string& mask, TFileType fileType)
{
    std::vector<std::string> names;
    // The whole listing is one wait: a folder that stops answering holds the worker, not the window.
    FileSystemWait::Run([&] {
        for (const std::string& pattern : SplitMask(mask))
            AddMatches(pattern, fileType, names);
    });
    SortIgnoringCase(names);
    GiveBackFreedMemory(names.size());
    return names;
}

} // namespace browse
