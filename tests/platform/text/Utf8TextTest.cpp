// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/text/Utf8Text.h"

#include <gtest/gtest.h>

using namespace plat;

namespace
{

constexpr char32_t stray(unsigned char byte)
{
    return StrayByteBase + byte;
}

} // namespace

// Each byte that does not begin a valid sequence stands alone; decoding goes on at the next byte.
TEST(Utf8TextTest, DecodesValidSequencesAndCarriesEveryOtherByteAlone)
{
    const struct {
        std::string bytes;
        std::u32string codePoints;
    } cases[] = {
        {"", U""},
        {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
        {"caf\xc3\xa9", U"caf\u00e9"},
        {"\xe2\x82\xac", U"\u20ac"},
        {"\xf0\x9f\x8e\xb5", U"\U0001F3B5"},
        {"\xf4\x8f\xbf\xbf", U"\U0010FFFF"},
        {"Kl\xe4nge", {U'K', U'l', stray(0xe4), U'n', U'g', U'e'}},
        {"\x80\xff", {stray(0x80), stray(0xff)}},
        // Overlong, a surrogate, beyond U+10FFFF, cut short, a continuation missing.
        {"\xc0\xaf", {stray(0xc0), stray(0xaf)}},
        {"\xed\xa0\x80", {stray(0xed), stray(0xa0), stray(0x80)}},
        {"\xf4\x90\x80\x80", {stray(0xf4), stray(0x90), stray(0x80), stray(0x80)}},
        {"\xe2\x82", {stray(0xe2), stray(0x82)}},
        {"\xc3x", {stray(0xc3), U'x'}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeUtf8Bytes(c.bytes), c.codePoints) << c.bytes;
}
