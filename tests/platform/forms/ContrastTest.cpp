// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/Contrast.h"

#include <QColor>
#include <gtest/gtest.h>

using namespace plat;

TEST(ContrastTest, RatioFollowsTheWcagFormula)
{
    const struct {
        const char* a;
        const char* b;
        double ratio;
    } cases[] = {
        {"#000000", "#ffffff", 21.0},  // the largest there is
        {"#ffffff", "#000000", 21.0},  // either order
        {"#3d3d3d", "#3d3d3d", 1.0},   // the smallest
        {"#767676", "#ffffff", 4.542}, // the darkest grey that passes on white
        {"#000000", "#3d3d3d", 1.933}, // black names on a dark theme's window colour
        {"#000000", "#efefef", 18.26}, // a light theme's
        {"#000000", "#12608a", 3.066}, // a colour: green weighs most, blue least
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ContrastRatio(QColor(c.a), QColor(c.b)), c.ratio, 0.005) << c.a << " on " << c.b;
}

TEST(ContrastTest, ABackgroundTooDarkOrLightForTheTextIsMovedJustFarEnough)
{
    const struct {
        const char* text;
        const char* background;
        const char* readable;
    } cases[] = {
        {"#000000", "#ffffff", "#ffffff"}, // readable already: unchanged
        {"#000000", "#777777", "#777777"}, // 4.69: unchanged
        {"#000000", "#3d3d3d", "#757575"}, // lightened until 4.56, one step less is 4.49
        {"#000000", "#000000", "#757575"}, // the text's own colour
        {"#000000", "#12608a", "#3a7b9e"}, // keeps its hue
        {"#ffffff", "#ffffff", "#767676"}, // light text: darkened
        {"#ffffff", "#f9f9f9", "#767676"},
    };
    for (const auto& c : cases) {
        const QColor readable = ReadableBackground(QColor(c.text), QColor(c.background));
        EXPECT_EQ(readable.name(), c.readable) << c.text << " on " << c.background;
        EXPECT_GE(ContrastRatio(QColor(c.text), readable), ReadableContrast);
    }
}
