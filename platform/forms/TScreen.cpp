// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace plat
{

namespace
{
// Keeps one shared screen object whose resolution is looked up on first use and then cached. A
// stored 0 means not yet read; without a primary screen, 96 is used.
TScreen theScreen;
}

TScreen* Screen = &theScreen;

int TScreen::PixelsPerInch() const
{
    if (pixelsPerInch_ == 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        pixelsPerInch_ = screen ? int(std::lround(screen->logicalDotsPerInch())) : 96;
    }
    return pixelsPerInch_;
}

} // namespace plat
