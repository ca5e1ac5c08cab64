// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/WaitScreen.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace plat
{

namespace
{

bool IsProgramEvent(QEvent::Type type)
{
    return type >= QEvent::User && type <= QEvent::MaxUser;
}

// A close request for a window of the program: its main window, or an error box.
bool ClosesWindow(QObject* target, QEvent::Type type)
{
    if (type != QEvent::Close || !target->isWidgetType())
        return false;
    const auto* widget = static_cast<QWidget*>(target);
    return widget->isWindow() && widget->windowType() != Qt::Popup && widget->windowType() != Qt::ToolTip;
}

bool IsDragEvent(QEvent::Type type)
{
    return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
}

// Sees every event of the application while a wait lasts.
class Holder : public QObject
{
public:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (ClosesWindow(target, type))
            WaitScreen::EndProgram();
        if (IsProgramEvent(type)) {
            // Qt deletes the event once it was filtered; a copy goes back in the queue after the wait.
            held_.emplace_back(target, event->clone());
            return true;
        }
        if (IsDragEvent(type)) {
            event->ignore(); // refused: the window takes no drop now
            return true;
        }
        return false;
    }

    // Posts the held events again, in the order they came.
    void Release()
    {
        for (auto& [target, event] : std::exchange(held_, {}))
            if (target)
                QCoreApplication::postEvent(target, event.release());
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

Holder* holder = nullptr;

} // namespace

void WaitScreen::Begin()
{
    if (holder || !QCoreApplication::instance())
        return;
    holder = new Holder;
    QCoreApplication::instance()->installEventFilter(holder);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void WaitScreen::End()
{
    if (!holder)
        return;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
    QCoreApplication::instance()->removeEventFilter(holder);
    holder->Release();
    delete std::exchange(holder, nullptr);
}

bool WaitScreen::Active()
{
    return holder != nullptr;
}

void WaitScreen::EndProgram()
{
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace plat
