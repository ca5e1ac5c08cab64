// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/NameSort.h"

#include "platform/system/Collation.h"

#include <algorithm>

namespace browse
{

// Sorts names through collation keys made beforehand and marks neighbours whose keys are equal:
// "ding", "Alarm", "Ding" become "Alarm", "Ding", "ding" with the marks false, false, true. The
// keys travel with pointers into the caller's vector, so that vector must not change until the
// last name has been moved out.
std::vector<bool> SortIgnoringCase(std::vector<std::string>& names)
{
    struct Keyed {
        QCollatorSortKey key;
        std::string* name;
    };
    const plat::Collator collator(true);
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names)
        keyed.push_back({collator.SortKey(name), &name});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const int order = a.key.compare(b.key);
        return order != 0 ? order < 0 : *a.name < *b.name;
    });
    std::vector<std::string> sorted;
    std::vector<bool> twins;
    sorted.reserve(names.size());
    twins.reserve(names.size());
    for (std::size_t k = 0; k < keyed.size(); ++k) {
        // Compares the keys, since the name of the place before has been moved out by now.
        twins.push_back(k > 0 && keyed[k].key.compare(keyed[k - 1].key) == 0);
        sorted.push_back(std::move(*keyed[k].name));
    }
    names = std::move(sorted);
    return twins;
}

} // namespace browse
