// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/Contrast.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace plat
{

namespace
{

// Finds a background on which a text colour can be read. Each channel is made linear and weighted
// into a luminance, two luminances give a contrast ratio, and ReadableBackground mixes the
// background towards white or black until that ratio suffices.
double Linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * Linear(rgb.red()) + 0.7152 * Linear(rgb.green()) + 0.0722 * Linear(rgb.blue());
}

// The colour `step` 255ths of the way from `from` to `to`.
QColor Mix(const QColor& from, const QColor& to, int step)
{
    // The 127 makes the truncating division round to nearest: from 200 to 100 at step 128 it is
    // -12927 / 255 = -50, giving 150.
    const auto channel = [step](int a, int b) { return a + ((b - a) * step + (b > a ? 127 : -127)) / 255; };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableBackground(const QColor& text, const QColor& background)
{
    const QColor rgb = background.toRgb();
    if (ContrastRatio(text, rgb) >= ReadableContrast)
        return rgb;
    const QColor end =
        ContrastRatio(text, Qt::white) >= ContrastRatio(text, Qt::black) ? Qt::white : Qt::black;
    // The smallest step that suffices wins. The end colour itself always does: the ratios to white
    // and black multiply to 21, so the larger is at least 4.58.
    for (int step = 1; step < 255; ++step) {
        const QColor mixed = Mix(rgb, end, step);
        if (ContrastRatio(text, mixed) >= ReadableContrast)
            return mixed;
    }
    return end;
}

} // namespace plat
