// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/FixedWindowSize.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformwindow.h>
#include <xdg-shell-client-protocol.h>

namespace plat
{

namespace
{

// Fixes a window's size by a route that depends on the window system. Apply sets the limits, and
// on Wayland goes on to Announce, which sends the maximum straight to the compositor; Maximised
// and RestoreLater deal with a window that was maximised all the same.
bool OnWayland()
{
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

} // namespace

void FixedWindowSize::Apply(QWidget& window, int width, int height)
{
    if (OnWayland()) {
        window.setMinimumSize(width, height);
        // Lifts any maximum set earlier, so that Qt accepts a maximised size.
        window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window.resize(width, height);
        Announce(window);
    } else {
        window.setFixedSize(width, height);
    }
}

void FixedWindowSize::Announce(QWidget& window)
{
    QWindow* handle = window.windowHandle();
    // There is no window handle until the native window has been created, so an early call does
    // nothing.
    if (!OnWayland() || !handle)
        return;
    auto* toplevel = static_cast<xdg_toplevel*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForWindow("xdg_toplevel", handle));
    if (!toplevel || !handle->handle())
        return;
    // The figures Qt gives as the minimum, so that the two limits are equal.
    const QSize minimum = handle->handle()->windowMinimumSize();
    xdg_toplevel_set_max_size(toplevel, minimum.width(), minimum.height());
}

bool FixedWindowSize::Maximised(const QWidget& window)
{
    return window.windowState() & Qt::WindowMaximized;
}

void FixedWindowSize::RestoreLater(QWidget& window)
{
    // With the window as context, the queued call is dropped if the window is destroyed first.
    // Only the maximised flag is cleared; other states stay.
    QMetaObject::invokeMethod(
        &window, [&window] { window.setWindowState(window.windowState() & ~Qt::WindowMaximized); },
        Qt::QueuedConnection);
}

} // namespace plat
