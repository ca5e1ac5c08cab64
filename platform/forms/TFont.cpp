// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TFont.h"

#include "platform/forms/ScaleRule.h"
#include "platform/forms/TScreen.h"

#include <QFont>
#include <QFontMetrics>
#include <QStringList>

namespace plat
{

namespace
{

// Faces of the designed screen and what stands in for them here.
void RegisterSubstitutes()
{
    // A static local's initialiser runs once, so later calls cost only a check.
    static const bool done = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   QStringList{"DejaVu Sans", "Liberation Sans", "Sans Serif"});
        return true;
    }();
    (void)done;
}

} // namespace

TFont::TFont() : name_("MS Sans Serif"), height_(-11), color_(clWindowText) {}

int TFont::Size() const
{
    // The sign is flipped: at 96 pixels per inch a height of -16 gives 12 points, while a positive
    // cell height gives a negative size.
    return -MulDiv(height_, 72, Screen->PixelsPerInch());
}

void TFont::SetName(const std::string& name)
{
    if (name == name_)
        return;
    name_ = name;
    Changed();
}

void TFont::SetHeight(int height)
{
    if (height == height_)
        return;
    height_ = height;
    Changed();
}

void TFont::SetColor(TColor color)
{
    if (color == color_)
        return;
    color_ = color;
    Changed();
}

void TFont::SetStyle(int style)
{
    if (style == style_)
        return;
    style_ = style;
    Changed();
}

void TFont::SetCharset(int charset)
{
    if (charset == charset_)
        return;
    charset_ = charset;
    Changed();
}

void TFont::SetSize(int points)
{
    // The inverse of Size(): 12 points at 96 pixels per inch are stored as -16, a character
    // height.
    SetHeight(-MulDiv(points, Screen->PixelsPerInch(), 72));
}

void TFont::Assign(const TFont& other)
{
    // All five values are copied before one notification, so a listener never sees a half-assigned
    // font. OnChange itself is neither copied nor compared.
    if (*this == other)
        return;
    name_ = other.name_;
    height_ = other.height_;
    color_ = other.color_;
    style_ = other.style_;
    charset_ = other.charset_;
    Changed();
}

bool TFont::operator==(const TFont& other) const
{
    return name_ == other.name_ && height_ == other.height_ && color_ == other.color_ &&
           style_ == other.style_ && charset_ == other.charset_;
}

QFont TFont::ToQFont() const
{
    // The substitutes have to be known before Qt looks for a face to match the name.
    RegisterSubstitutes();
    QFont font(QString::fromStdString(name_));
    // Qt accepts only positive pixel sizes, so the sign is dropped, and 0 falls back to 11, the
    // size of a new TFont.
    font.setPixelSize(height_ < 0 ? -height_ : (height_ > 0 ? height_ : 11));
    font.setBold(style_ & int(TFontStyle::fsBold));
    font.setItalic(style_ & int(TFontStyle::fsItalic));
    font.setUnderline(style_ & int(TFontStyle::fsUnderline));
    font.setStrikeOut(style_ & int(TFontStyle::fsStrikeOut));
    return font;
}

int TFont::TextHeight() const
{
    const QFontMetrics metrics(ToQFont());
    // Measured in the face actually drawn, so a substitute face can change how
    // TForm::ScaleToScreen scales a window.
    return metrics.ascent() + metrics.descent();
}

void TFont::Changed()
{
    if (OnChange)
        OnChange();
}

} // namespace plat
