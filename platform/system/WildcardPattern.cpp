// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/WildcardPattern.h"

#include "platform/system/AsciiCase.h"
#include "platform/text/Utf8Text.h"

#include <QChar>
#include <algorithm>
#include <vector>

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

// A pattern of '*' and plain units over a name; eq compares a pattern unit with a name unit. Each
// '*' takes the fewest units that let the rest match, going back only to the last '*', which is
// enough when every other pattern unit takes exactly one name unit.
template <typename Text, typename Eq> bool StarMatch(const Text& p, const Text& n, Eq eq)
{
    constexpr std::size_t none = std::size_t(-1);
    std::size_t pi = 0, ni = 0, star = none, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ni;
        } else if (pi < p.size() && eq(p[pi], n[ni])) {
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

// The same with '?', which takes one unit, or none where the name ends or a dot comes next: the
// pattern positions the name may have reached are kept as a set, unit by unit, so the time grows
// with the product of the two lengths and never more.
template <typename Text, typename Eq> bool PositionsMatch(const Text& p, const Text& n, Eq eq)
{
    std::vector<unsigned char> reached(p.size() + 1), next(p.size() + 1);
    reached[0] = 1;
    for (std::size_t ni = 0;; ++ni) {
        // The steps that take no unit: '*' taking none, '?' at the end or before a dot.
        const bool questionMayTakeNone = ni == n.size() || n[ni] == '.';
        for (std::size_t pi = 0; pi < p.size(); ++pi)
            if (reached[pi] && (p[pi] == '*' || (p[pi] == '?' && questionMayTakeNone)))
                reached[pi + 1] = 1;
        if (ni == n.size())
            return reached[p.size()] != 0;
        std::fill(next.begin(), next.end(), 0);
        bool any = false;
        for (std::size_t pi = 0; pi < p.size(); ++pi) {
            if (!reached[pi])
                continue;
            const std::size_t to = p[pi] == '*' ? pi : pi + 1;
            if (p[pi] == '*' || p[pi] == '?' || eq(p[pi], n[ni])) {
                next[to] = 1;
                any = true;
            }
        }
        if (!any)
            return false;
        reached.swap(next);
    }
}

template <typename Text, typename Eq>
bool PatternMatch(const Text& p, const Text& n, bool questionMarks, Eq eq)
{
    return questionMarks ? PositionsMatch(p, n, eq) : StarMatch(p, n, eq);
}

} // namespace

std::u32string FoldedCodePoints(std::string_view text)
{
    std::u32string units = DecodeUtf8Bytes(text);
    for (char32_t& unit : units)
        if (unit < StrayByteBase || unit > StrayByteBase + 0xFF)
            unit = QChar::toCaseFolded(unit);
    return units;
}

WildcardPattern::WildcardPattern(std::string_view pattern)
{
    hasWildcards_ = pattern.find_first_of("*?") != std::string_view::npos;
    hasQuestionMarks_ = pattern.find('?') != std::string_view::npos;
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

bool WildcardPattern::MatchUnits(const std::u32string& pattern, const std::u32string& name) const
{
    return PatternMatch(pattern, name, hasQuestionMarks_, [](char32_t p, char32_t n) { return p == n; });
}

bool WildcardPattern::MatchAscii(std::string_view pattern, std::string_view name) const
{
    return PatternMatch(pattern, name, hasQuestionMarks_, [](char p, char n) { return p == AsciiLower(n); });
}

} // namespace plat
