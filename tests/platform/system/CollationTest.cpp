// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/Collation.h"

#include "platform/system/LastError.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace plat;

namespace
{

// Checks that CompareStringA and Collator order names by the rules of the user's locale and not by
// byte value. This helper turns the three-way result into the less-than test std::sort needs, so a
// sorted list shows many pairwise results at once, while other tests compare single pairs or sort
// keys. The locale tests change Qt's process-wide default locale and must put it back, because the
// remaining tests read the same default.
std::vector<std::string> sortedByCompareString(std::vector<std::string> names, DWORD flags)
{
    std::sort(names.begin(), names.end(), [flags](const std::string& a, const std::string& b) {
        return CompareStringA(LOCALE_USER_DEFAULT, flags, a, b) == CSTR_LESS_THAN;
    });
    return names;
}

using Names = std::vector<std::string>;

TEST(CollationTest, OrdersByTheLocaleNotByBytes)
{
    // Digits are compared as characters, not as numbers: "b10" comes before "b9" because '1' sorts
    // before '9'. No list holds two names that differ only in case, so both flag values must give
    // the same order.
    const std::vector<std::pair<Names, Names>> cases{
        {{"b", "A", "c"}, {"A", "b", "c"}},
        {{"Zebra.wav", "apple.wav", "\xc3\x89t\xc3\xa9.wav", "eclair.wav"},
         {"apple.wav", "eclair.wav", "\xc3\x89t\xc3\xa9.wav", "Zebra.wav"}},
        {{"b10", "b9", "B1"}, {"B1", "b10", "b9"}},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(sortedByCompareString(input, NORM_IGNORECASE), expected);
        EXPECT_EQ(sortedByCompareString(input, 0), expected);
    }
}

TEST(CollationTest, IgnoringCaseMakesCaseVariantsEqual)
{
    struct Case {
        std::string a, b;
        int ignoringCase, withCase;
    };
    // With case counted, lower case sorts before upper case, but only as a tie-break between
    // otherwise equal names. The lone bytes e8 and e9 are not valid UTF-8 and must still stay
    // distinct from each other.
    const std::vector<Case> cases{
        {"ding.WAV", "DING.wav", CSTR_EQUAL, CSTR_LESS_THAN},
        {"a", "A", CSTR_EQUAL, CSTR_LESS_THAN},
        {"\xc3\xa9", "\xc3\x89", CSTR_EQUAL, CSTR_LESS_THAN},
        {"same", "same", CSTR_EQUAL, CSTR_EQUAL},
        {"", "a", CSTR_LESS_THAN, CSTR_LESS_THAN},
        {"caf\xe9", "caf\xe8", CSTR_GREATER_THAN, CSTR_GREATER_THAN},
        {"caf\xe9", "CAF\xe9", CSTR_EQUAL, CSTR_LESS_THAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, c.a, c.b), c.ignoringCase);
        EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, c.a, c.b), c.withCase);
    }
}

TEST(CollationTest, FollowsTheUsersLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    const int swedish = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, "\xc3\xa4pple", "zebra");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const int german = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, "\xc3\xa4pple", "zebra");
    QLocale::setDefault(saved);
    EXPECT_EQ(swedish, CSTR_GREATER_THAN) << "a-umlaut is a letter after z in Swedish";
    EXPECT_EQ(german, CSTR_LESS_THAN);
}

TEST(CollationTest, TheCLocaleOrdersLikeTheUnicodeRootNotByCodePoint)
{
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    // By code point the order would be B (42), a (61), z (7a), e-acute (e9).
    const Names sorted = sortedByCompareString({"z", "\xc3\xa9", "B", "a"}, 0);
    QLocale::setDefault(saved);
    EXPECT_EQ(sorted, (Names{"a", "B", "\xc3\xa9", "z"}));
}

TEST(CollationTest, SortKeysOrderAsCompareDoes)
{
    const Names names{"b",       "A",       "c",        "a",        "\xc3\x89t\xc3\xa9",
                      "caf\xe9", "caf\xe8", "ding.wav", "DING.WAV", ""};
    for (bool ignoreCase : {false, true}) {
        const Collator collator(ignoreCase);
        for (const std::string& a : names)
            for (const std::string& b : names) {
                // Only the signs have to agree, so both results are reduced to -1, 0 or 1. Each
                // name also meets itself and both orders of a pair occur, 100 comparisons per case
                // mode.
                const int byKey = collator.SortKey(a).compare(collator.SortKey(b));
                const int direct = collator.Compare(a, b);
                EXPECT_EQ((byKey > 0) - (byKey < 0), (direct > 0) - (direct < 0)) << a << " / " << b;
            }
    }
}

TEST(CollationTest, RefusesOtherLocalesAndFlags)
{
    // Zero is none of the CSTR_ results, so it can only mean failure, with the cause in
    // GetLastError.
    EXPECT_EQ(CompareStringA(0x0409, 0, "a", "b"), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0x1000, "a", "b"), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
    EXPECT_EQ(CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, "a", "B"), CSTR_LESS_THAN);
}

} // namespace
