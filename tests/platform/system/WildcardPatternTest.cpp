// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/WildcardPattern.h"

#include <gtest/gtest.h>

using namespace plat;

namespace
{

// Checks which file names a wildcard pattern accepts. Each Case row builds one WildcardPattern and
// runs two lists of names through Matches, one that must match and one that must not. A separate
// test asks HasWildcards about patterns with and without '*' and '?'.
struct Case {
    std::string pattern;
    std::vector<std::string> matching, notMatching;
};

TEST(WildcardPatternTest, MatchesLongNamesIgnoringCase)
{
    // "*.*" also takes names without a dot, and "ding.*" takes "ding" but not "dingo". A valid
    // UTF-8 sequence counts as one character, and so does a byte that belongs to none. Case is
    // ignored for decoded letters, but a stray byte matches only itself: "caf\xe9*" refuses
    // "caf\xc9.wav". The Kelvin literal is split because the "e" after "\xaa" would be read as
    // another hex digit.
    const std::vector<Case> cases{
        {"*.wav",
         {"a.wav", "B.WAV", ".hidden.wav", "x.y.wav", ".wav"},
         {"c.wave", "d.wav.txt", "noext", "wav"}},
        {"*.*", {"a.wav", "noext", ".hidden", "a.b.c", ".", ".."}, {}},
        {"*", {"a.wav", "noext", "."}, {}},
        // '?' takes one character, or none where the name ends or a dot follows.
        {"ding?.wav", {"ding1.wav", "DINGx.WAV", "ding\xc3\xa9.wav", "ding.wav"}, {"ding12.wav"}},
        {"?", {"a", "\xc3\xa9", "\xff", "", "."}, {"ab", "\xc3\xa9\xc3\xa9"}},
        {"??.wav", {"a.wav", "ab.wav", ".wav"}, {"abc.wav", "a.b.wav"}},
        {"a?.wav", {"a.wav", "ab.wav", "A.WAV"}, {"a.b.wav", "abc.wav", "b.wav"}},
        {"a.?.wav", {"a.b.wav", "a..wav"}, {"a.bc.wav", "a.wav", "a.b.c.wav"}},
        {"a?b", {"axb", "a.b"}, {"ab", "axxb"}}, // none only before a dot, and a dot is a character
        {"a??", {"a", "ab", "abc", "a."}, {"abcd"}},
        {"ding.wa?", {"ding.wav", "ding.wa"}, {"ding.w", "ding.wavx"}},
        {"*?.wav", {"a.wav", ".wav", "x.y.wav"}, {"a.wave"}},
        {"?*?", {"", "a", "abc"}, {}},
        {"ding?.*", {"ding", "ding1", "ding.wav", "ding1.x.y"}, {"ding12", "ding12.wav"}},
        {"caf?.wav", {"caf\xc3\xa9.wav", "CAF\xc3\x89.WAV", "caf.wav"}, {"caf\xc3\xa9\xc3\xa9.wav"}},
        {"\xc3\xa9t?.wav", {"\xc3\x89T\xc3\x89.wav", "\xc3\xa9t.wav"}, {"\xc3\xa9t\xc3\xa9\xc3\xa9.wav"}},
        {"caf\xe9?.wav", {"caf\xe9.wav", "CAF\xe9x.wav"}, {"caf\xe9xy.wav", "caf\xc9.wav"}},
        {"ding.*", {"ding", "ding.wav", "DING.x.y"}, {"dingo", "ding2.wav"}},
        {"x.*", {"x", "x.wav", "X.a.b", "x."}, {"xy", "y.x", "xy.wav"}},
        {"*.b.wav", {"a.b.wav", ".b.wav", "x.a.B.WAV"}, {"a.c.wav", "a.b.wave", "ab.wav"}},
        {"ding.wav", {"ding.wav", "DING.Wav"}, {"ding.wa", "ding.wavx"}},
        {"*a*b*", {"ab", "xaxbx", "aaab"}, {"ba", "a"}},
        {"\xc3\x89T\xc3\x89.wav", {"\xc3\xa9t\xc3\xa9.WAV", "\xc3\x89T\xc3\x89.wav"}, {"ete.wav"}},
        {"k*",
         {"\xe2\x84\xaa"
          "elvin"},
         {}}, // KELVIN SIGN folds to k
        {"caf\xe9*", {"caf\xe9.wav", "CAF\xe9"}, {"caf\xc9.wav", "caf\xc3\xa9.wav"}},
        {"", {""}, {"a"}},
    };
    for (const Case& c : cases) {
        // One object answers for all names of the row, so a call to Matches must not depend on the
        // calls before it.
        const WildcardPattern pattern(c.pattern);
        for (const std::string& name : c.matching)
            EXPECT_TRUE(pattern.Matches(name)) << c.pattern << " should match " << name;
        // An empty list, as for "*", simply checks nothing.
        for (const std::string& name : c.notMatching)
            EXPECT_FALSE(pattern.Matches(name)) << c.pattern << " should not match " << name;
    }
}

TEST(WildcardPatternTest, KnowsWhetherItHasWildcards)
{
    // Either wildcard is enough on its own; a dot is not one.
    EXPECT_TRUE(WildcardPattern("*.wav").HasWildcards());
    EXPECT_TRUE(WildcardPattern("a?").HasWildcards());
    EXPECT_FALSE(WildcardPattern("ding.wav").HasWildcards());
}

} // namespace
