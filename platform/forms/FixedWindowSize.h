// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace plat
{

// Keeps a top-level window at one size that the user cannot change.
//
// Qt's size constraints (minimum = maximum) tell an X11 window manager and a Wayland compositor
// that the window can be neither resized nor maximised. On Wayland they also make Qt keep that
// size when the compositor configures the window maximised all the same, as weston does for its
// maximise key and for the maximise button that Qt's own decoration always draws: a maximised
// window must take the size it is given, so the compositor ends the connection for a protocol
// error. So on Wayland Qt holds only the minimum, the compositor learns the maximum from
// Announce, and a window maximised all the same takes the size it is given until it is restored;
// the compositor takes the request to restore only once the maximised size has been drawn.
class FixedWindowSize
{
public:
    static void Apply(QWidget& window, int width, int height);

    // Tells the compositor the maximum size. Due after every show, as each show makes a new
    // Wayland toplevel that carries Qt's limits; does nothing on other window systems.
    static void Announce(QWidget& window);

    static bool Maximised(const QWidget& window);

    // Asks the window system to restore the window once control is back in the event loop, that
    // is after what is being drawn now has been handed over.
    static void RestoreLater(QWidget& window);
};

} // namespace plat
