// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

namespace plat
{

// The code points of UTF-8 bytes. A byte that does not begin a valid sequence (stray, overlong,
// surrogate, beyond U+10FFFF, cut short) becomes U+DC00 + byte, which valid UTF-8 never yields, so
// distinct byte strings stay distinct.
std::u32string DecodeUtf8Bytes(std::string_view bytes);

constexpr char32_t strayByteBase = 0xDC00;

} // namespace plat
