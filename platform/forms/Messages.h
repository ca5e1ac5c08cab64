// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/TMsg.h"

namespace plat
{

// Puts a message into the application's queue; the message loop hands it to the message hook.
bool PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

constexpr UINT WM_DROPFILES = 0x0233;

} // namespace plat
