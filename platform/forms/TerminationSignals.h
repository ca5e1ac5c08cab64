// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

namespace plat
{

// SIGTERM and SIGHUP, carried from the signal handler into Qt's loop: the handler only writes a
// byte to a socket pair, and the loop reads it and calls the listener there.
class TerminationSignals
{
public:
    // Installs the handlers, once per process. A signal that comes from here on waits in the
    // socket until a loop listens, be it the main one or an error box's.
    static void Catch();

    // Calls `onSignal` in Qt's loop for the signals caught (once for those that came together).
    // Needs the QCoreApplication and ends with it; a call while one listens does nothing.
    static void Listen(std::function<void()> onSignal);
};

} // namespace plat
