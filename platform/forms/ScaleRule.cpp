// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/ScaleRule.h"

#include <cstdint>

namespace plat
{

// Scales integers by a ratio with rounding, and applies that to font heights.
int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const std::int64_t product = std::int64_t(number) * numerator;
    // The sign is set aside so that halves round away from zero: -5 * 1 / 2 gives (5 + 1) / 2 = 3,
    // then -3.
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t a = product < 0 ? -product : product;
    const std::int64_t b = denominator < 0 ? -std::int64_t(denominator) : denominator;
    const std::int64_t rounded = (a + b / 2) / b;
    return int(negative ? -rounded : rounded);
}

int FontHeightForScreen(int height, int screenPixelsPerInch, int designedPixelsPerInch)
{
    if (screenPixelsPerInch == designedPixelsPerInch)
        return height;
    // A negative height keeps its sign: -11 from 96 to 120 gives -14.
    return MulDiv(height, screenPixelsPerInch, designedPixelsPerInch);
}

} // namespace plat
