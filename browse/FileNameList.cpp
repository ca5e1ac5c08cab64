// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/FileNameList.h"

#include "browse/DirectorySearch.h"
#include "platform/system/Collation.h"
#include "platform/system/FreedMemory.h"

#include <algorithm>
#include <string_view>

namespace
{

std::vector<std::string> SplitMask(const std::string& mask)
{
    std::vector<std::string> patterns;
    std::string_view rest = mask;
    for (;;) {
        const std::size_t cut = rest.find(';');
        patterns.emplace_back(rest.substr(0, cut));
        if (cut == std::string_view::npos)
            return patterns;
        rest.remove_prefix(cut + 1);
    }
}

void AddMatches(const std::string& pattern, TFileType fileType, std::vector<std::string>& names)
{
    if (pattern.empty())
        return;
    const plat::DWORD attributes = fileType.AttributeWord();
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
    for (const std::string& pattern : SplitMask(mask))
        AddMatches(pattern, fileType, names);
    SortIgnoringCase(names);
    plat::GiveBackFreedMemory(names.size());
    return names;
}

void SortIgnoringCase(std::vector<std::string>& names)
{
    struct Keyed {
        QCollatorSortKey key;
        std::string* name;
    };
    const plat::Collator collator(true);
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names)
        keyed.push_back({collator.sortKey(name), &name});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const int order = a.key.compare(b.key);
        return order != 0 ? order < 0 : *a.name < *b.name;
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (Keyed& entry : keyed)
        sorted.push_back(std::move(*entry.name));
    names = std::move(sorted);
}
