// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

class QColor;

namespace plat
{

// A colour: 0x00BBGGRR for a fixed colour, or a system colour (high bit set, low byte = the
// window system's colour index) that follows the desktop's palette.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindow = TColor(0x80000005);
constexpr TColor clWindowText = TColor(0x80000008);
constexpr TColor clBtnFace = TColor(0x8000000F);
constexpr TColor clBtnText = TColor(0x80000012);

// Whether the colour follows the desktop's palette.
bool IsSystemColor(TColor color);

// The colour to paint with now; system colours come from the application palette.
QColor ToQColor(TColor color);

// Colour by its identifier ("clBtnFace", "clBlack"...); false when the name is unknown.
bool ColorFromIdent(const char* ident, TColor& color);

} // namespace plat
