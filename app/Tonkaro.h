// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The program body: initialise the application, title it, create the main window, run the
// message loop; or, asked for the usage or the version, print it and return before any of that.
// Returns the process exit code.
int Tonkaro(int argc, char** argv);
