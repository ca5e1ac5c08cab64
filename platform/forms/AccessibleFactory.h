// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace plat
{

// What a screen reader is told where Qt's own answer does not fit the program: the application
// goes by its title (Qt gives the executable's name), a plain top-level window is a frame (Qt
// gives a filler), and a combo box with an accessible name goes by that name with its shown text
// as its value (on Linux Qt gives the shown text as the name). Installed once, after the
// application object exists, so that it is asked before Qt's own factory.
void InstallAccessibleFactory();

} // namespace plat
