// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/ScaleRule.h"

#include <gtest/gtest.h>

using namespace plat;

// Pins MulDiv to number * numerator / denominator, rounded to the nearest integer: 5 * 1 / 2 is
// 2.5 and gives 3, -2.5 gives -3. A zero denominator gives -1 instead of dividing.
TEST(ScaleRuleTest, MulDivRoundsHalvesAwayFromZero)
{
    const struct {
        int number, numerator, denominator, result;
    } cases[] = {{-11, 120, 96, -14}, {11, 120, 96, 14}, {441, 16, 13, 543}, {8, 16, 13, 10}, {5, 1, 2, 3},
                 {-5, 1, 2, -3},      {7, 13, 13, 7},    {1, 1, 0, -1},      {0, 5, 7, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << "*" << c.numerator << "/" << c.denominator;
    }
}
