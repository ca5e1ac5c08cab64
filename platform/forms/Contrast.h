// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QColor;

namespace plat
{

// How well text reads on a background, by the contrast ratio of the Web Content Accessibility
// Guidelines, kept apart from widgets.

// The contrast ratio of two colours: from 1 (the same luminance) to 21 (black and white).
double ContrastRatio(const QColor& a, const QColor& b);

// The least contrast at which normal text counts as readable (WCAG level AA).
constexpr double ReadableContrast = 4.5;

// The background itself when the text reads on it; otherwise the background mixed with white
// (or, for light text, with black) just far enough that it does.
QColor ReadableBackground(const QColor& text, const QColor& background);

} // namespace plat
