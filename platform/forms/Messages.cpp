// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/Messages.h"

#include "platform/forms/TApplication.h"

namespace plat
{

// Packs its arguments into a TMsg and passes it to Application, which must be set. The result is
// true without any check of delivery.
bool PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TMsg msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    Application->PostMessage(msg);
    return true;
}

} // namespace plat
