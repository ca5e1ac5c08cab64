// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TColor.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <cstring>

namespace plat
{

namespace
{

// Turns colour numbers into Qt colours. One with the high bit set is looked up in the application
// palette through RoleOf at each call; any other is split into its bytes.
QPalette::ColorRole RoleOf(TColor color)
{
    switch (color) {
    case clWindow:
        return QPalette::Base;
    case clWindowText:
        return QPalette::Text;
    case clBtnText:
        return QPalette::ButtonText;
    // A system colour not listed here also gets the window background role.
    case clBtnFace:
    default:
        return QPalette::Window;
    }
}

} // namespace

bool IsSystemColor(TColor color)
{
    return (std::uint32_t(color) & 0x80000000u) != 0;
}

QColor ToQColor(TColor color)
{
    if (IsSystemColor(color))
        return QApplication::palette().color(QPalette::Active, RoleOf(color));
    const auto rgb = std::uint32_t(color);
    // Red is the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

bool ColorFromIdent(const char* ident, TColor& color)
{
    static const struct {
        const char* name;
        TColor color;
    } table[] = {{"clBlack", clBlack},           {"clWhite", clWhite},     {"clWindow", clWindow},
                 {"clWindowText", clWindowText}, {"clBtnFace", clBtnFace}, {"clBtnText", clBtnText}};
    for (const auto& entry : table) {
        // The match is exact, including case; without one, color keeps the caller's value.
        if (std::strcmp(entry.name, ident) == 0) {
            color = entry.color;
            return true;
        }
    }
    return false;
}

} // namespace plat
