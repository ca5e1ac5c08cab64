// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace plat
{

// The text of the error box for an error message: a full stop is appended when the message is not
// empty and its last character's code is above that of "." (so not after ".", "!", ")", " ").
std::string ErrorBoxText(const std::string& message);

// Shows the modal error box: mouse capture released first, stop icon, one OK button, the other
// windows taking no input; the window that was active before is active again afterwards.
void ShowErrorBox(const std::string& caption, const std::string& text);

} // namespace plat
