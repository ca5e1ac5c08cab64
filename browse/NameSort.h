// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

namespace browse
{

// Sorts names alphabetically ignoring case in the user's locale; names equal that way stand
// together in a fixed order by their bytes. One sort key per name, so a large folder sorts in
// n log n cheap comparisons. Gives back, for each place of the sorted names, whether its name
// equals the one before it ignoring case.
std::vector<bool> SortIgnoringCase(std::vector<std::string>& names);

} // namespace browse
