// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace plat
{

// What the program needs to know about the screen: its resolution in dots per inch. Read from
// the primary screen the first time it is asked; tests may set another value.
class TScreen
{
public:
    int PixelsPerInch() const;
    void SetPixelsPerInch(int dotsPerInch) { pixelsPerInch_ = dotsPerInch; }

private:
    mutable int pixelsPerInch_ = 0;
};

extern TScreen* Screen;

} // namespace plat
