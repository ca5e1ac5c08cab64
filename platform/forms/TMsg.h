// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

class QWidget;

namespace plat
{

// The few window-system types the program's code names. A window handle is the widget that
// stands for the window.
using HWND = QWidget*;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

struct TPoint {
    int X = 0;
    int Y = 0;
};

// A message taken from the application's queue, as the message hook sees it.
struct TMsg {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    TPoint pt;
};

} // namespace plat
