// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/text/Utf8Text.h"

namespace plat
{

namespace
{

// Length of the valid sequence at text[i] and its code point, or 0 when it is not valid.
std::size_t DecodeAt(std::string_view text, std::size_t i, char32_t& cp)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    std::size_t length;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop so that a sequence cut short by the end of the text is never read
    // past it.
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        // C3 A9 starts with cp = 3 and becomes (3 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // C0 AF decodes to 0x2F, below the two-byte min of 0x80, so the overlong form is refused.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

char32_t NextCodePoint(std::string_view text, std::size_t& at)
{
    char32_t cp;
    const std::size_t length = DecodeAt(text, at, cp);
    // On failure cp may be unset or half built, so the raw byte is used instead. Moving on by one
    // byte keeps DecodeUtf8Bytes from looping forever and lets the next byte start a sequence.
    if (length == 0)
        return StrayByteBase + static_cast<unsigned char>(text[at++]);
    at += length;
    return cp;
}

std::u32string DecodeUtf8Bytes(std::string_view bytes)
{
    std::u32string units;
    // A code point takes at least one byte, so the result never outgrows this.
    units.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();)
        units.push_back(NextCodePoint(bytes, i));
    return units;
}

} // namespace plat
