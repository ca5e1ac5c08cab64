// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/WildcardPattern.h"

#include "platform/system/AsciiCase.h"
#include "platform/text/Utf8Text.h"

#include <QChar>

namespace plat
{

namespace
{

bool IsAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// '*' and '?' over any sequence of units; eq compares a pattern unit with a name unit.
template <typename Text, typename Eq> bool GlobMatch(const Text& p, const Text& n, Eq eq)
{
    constexpr std::size_t none = std::size_t(-1);
    std::size_t pi = 0, ni = 0, star = none, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ni;
        } else if (pi < p.size() && (p[pi] == '?' || eq(p[pi], n[ni]))) {
            ++pi;
            ++ni;
        } else if (star != none) {
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

} // namespace

std::u32string FoldedCodePoints(std::string_view text)
{
    std::u32string units = DecodeUtf8Bytes(text);
    for (char32_t& unit : units)
        if (unit < strayByteBase || unit > strayByteBase + 0xFF)
            unit = QChar::toCaseFolded(unit);
    return units;
}

WildcardPattern::WildcardPattern(std::string_view pattern)
{
    hasWildcards_ = pattern.find_first_of("*?") != std::string_view::npos;
    ascii_ = IsAscii(pattern);
    pattern_ = FoldedCodePoints(pattern);
    for (char c : pattern)
        asciiPattern_.push_back(AsciiLower(c));
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
        hasShortForm_ = true;
        shortPattern_ = pattern_.substr(0, pattern_.size() - 2);
        asciiShortPattern_ = asciiPattern_.substr(0, asciiPattern_.size() - 2);
    }
}

bool WildcardPattern::Matches(std::string_view name) const
{
    if (ascii_ && IsAscii(name)) {
        return MatchAscii(asciiPattern_, name) || (hasShortForm_ && MatchAscii(asciiShortPattern_, name));
    }
    const std::u32string units = FoldedCodePoints(name);
    return MatchUnits(pattern_, units) || (hasShortForm_ && MatchUnits(shortPattern_, units));
}

bool WildcardPattern::MatchUnits(const std::u32string& pattern, const std::u32string& name)
{
    return GlobMatch(pattern, name, [](char32_t p, char32_t n) { return p == n; });
}

bool WildcardPattern::MatchAscii(std::string_view pattern, std::string_view name)
{
    return GlobMatch(pattern, name, [](char p, char n) { return p == AsciiLower(n); });
}

} // namespace plat
