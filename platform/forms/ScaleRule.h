// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace plat
{

// The arithmetic of scaling a window definition to the screen, kept apart from widgets.

// number * numerator / denominator, rounded to the nearest integer (halves away from zero);
// -1 when the denominator is 0.
int MulDiv(int number, int numerator, int denominator);

// The designed font height on a screen of the given resolution (unchanged at the designed one).
int FontHeightForScreen(int height, int screenPixelsPerInch, int designedPixelsPerInch);

} // namespace plat
