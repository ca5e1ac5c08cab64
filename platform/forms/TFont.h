// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/TColor.h"

#include <functional>
#include <string>

class QFont;

namespace plat
{

enum class TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A font as a window definition describes it. Height < 0 is the character height in pixels,
// > 0 the cell height; Size is the same in points at the screen's resolution. Faces the system
// lacks ("MS Sans Serif") are drawn in the nearest face it has.
class TFont
{
public:
    TFont();

    const std::string& Name() const { return name_; }
    int Height() const { return height_; }
    TColor Color() const { return color_; }
    int Style() const { return style_; }
    int Charset() const { return charset_; }
    int Size() const;

    void SetName(const std::string& name);
    void SetHeight(int height);
    void SetColor(TColor color);
    void SetStyle(int style);
    void SetCharset(int charset);
    void SetSize(int points);
    void Assign(const TFont& other);

    bool operator==(const TFont& other) const;

    QFont ToQFont() const;

    // Height in pixels of the text "0" in this font: ascent plus descent.
    int TextHeight() const;

    // Called after every change, so the owning control can repaint and tell its children.
    std::function<void()> OnChange;

private:
    void Changed();

    std::string name_;
    int height_;
    TColor color_;
    int style_ = 0;
    int charset_ = 1;
};

} // namespace plat
