// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/NameSort.h"

#include <gtest/gtest.h>

using namespace browse;

namespace
{

using Names = std::vector<std::string>;

} // namespace

TEST(NameSortTest, OrdersAlphabeticallyInTheLocaleIgnoringCase)
{
    const struct {
        Names input;
        Names expected;
    } cases[] = {
        {{"c.wav", "B.wav", "a.wav"}, {"a.wav", "B.wav", "c.wav"}},
        // Letters with accents sort with their base letter, not after z as their bytes would.
        {{"zeta.wav", "apple.wav", "\xC3\x84pfel.wav", "Banana.wav"},
         {"\xC3\x84pfel.wav", "apple.wav", "Banana.wav", "zeta.wav"}},
        // Names equal ignoring case keep one fixed order whatever order they came in.
        {{"a.wav", "A.wav"}, {"A.wav", "a.wav"}},
        {{"A.wav", "a.wav"}, {"A.wav", "a.wav"}},
        // Bytes that are not UTF-8 stay exactly as they were and apart from each other.
        {{"caf\xE9.wav", "caf\xE8.wav", "cafe.wav"}, {"cafe.wav", "caf\xE8.wav", "caf\xE9.wav"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        Names names = c.input;
        SortIgnoringCase(names);
        EXPECT_EQ(names, c.expected);
    }
}

TEST(NameSortTest, MarksEachNameEqualToTheOneBeforeItIgnoringCase)
{
    Names names{"b", "A", "\xC3\x84", "a", "B", "c"};
    const std::vector<bool> twins = SortIgnoringCase(names);
    EXPECT_EQ(names, (Names{"A", "a", "\xC3\x84", "B", "b", "c"}));
    EXPECT_EQ(twins, (std::vector<bool>{false, true, false, false, true, false}));
}
