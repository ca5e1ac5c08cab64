// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat
{

// A search pattern of the directory search: '*' any run of characters, '?' one character or, where
// the name ends or a dot follows, none ("ding?.wav" matches "ding.wav" and "ding1.wav"), letters
// compared ignoring case (Unicode simple case folding on UTF-8; bytes that are not UTF-8 compare
// as themselves). A pattern ending in ".*" also matches the name without that part, so "*.*"
// matches every name and "ding.*" matches "ding".
class WildcardPattern
{
public:
    explicit WildcardPattern(std::string_view pattern);

    bool Matches(std::string_view name) const;
    bool HasWildcards() const { return hasWildcards_; }

private:
    bool MatchUnits(const std::u32string& pattern, const std::u32string& name) const;
    bool MatchAscii(std::string_view pattern, std::string_view name) const;

    std::string asciiPattern_;    // folded, when the pattern is pure ASCII
    std::u32string pattern_;      // folded code points
    std::u32string shortPattern_; // without a trailing ".*", else empty
    std::string asciiShortPattern_;
    bool ascii_ = true;
    bool hasShortForm_ = false;
    bool hasWildcards_ = false;
    bool hasQuestionMarks_ = false; // then matched position by position, else '*' by '*'
};

// Code points of UTF-8 text, case-folded; a byte that does not start valid UTF-8 becomes
// U+DC00 + byte, so distinct byte strings stay distinct.
std::u32string FoldedCodePoints(std::string_view text);

} // namespace plat
