// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat
{

// Texts of the program are bytes, UTF-8 where they are valid. A byte that does not begin a valid
// sequence (stray, overlong, surrogate, beyond U+10FFFF, cut short) stands as U+DC00 + byte
// (U+DC80..U+DCFF), which valid UTF-8 never yields, so distinct byte strings stay distinct.
constexpr char32_t StrayByteBase = 0xDC00;

// The code point at text[at] (at < text.size()), moving at past its bytes: one byte for a stray one.
char32_t NextCodePoint(std::string_view text, std::size_t& at);

// The code points of all the bytes.
std::u32string DecodeUtf8Bytes(std::string_view bytes);

} // namespace plat
