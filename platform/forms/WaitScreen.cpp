// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/WaitScreen.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <qpa/qwindowsysteminterface_p.h>
#include <typeinfo>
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
            // Qt deletes the event once it was filtered; a copy goes back in the queue after the
            // wait. An event whose class cannot copy itself whole is let through.
            std::unique_ptr<QEvent> copy(event->clone());
            if (typeid(*copy) != typeid(*event))
                return false;
            held_.emplace_back(target, std::move(copy));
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

using SystemEvents = QWindowSystemInterfacePrivate;

// A copy of a key, mouse or wheel event of the window system, or null for another kind.
SystemEvents::WindowSystemEvent* CopyOfInput(const SystemEvents::WindowSystemEvent& event)
{
    switch (event.type) {
    case SystemEvents::Key:
        return new SystemEvents::KeyEvent(static_cast<const SystemEvents::KeyEvent&>(event));
    case SystemEvents::Mouse:
        return new SystemEvents::MouseEvent(static_cast<const SystemEvents::MouseEvent&>(event));
    case SystemEvents::Wheel:
        return new SystemEvents::WheelEvent(static_cast<const SystemEvents::WheelEvent&>(event));
    case SystemEvents::Enter:
        return new SystemEvents::EnterEvent(static_cast<const SystemEvents::EnterEvent&>(event));
    case SystemEvents::Leave:
        return new SystemEvents::LeaveEvent(static_cast<const SystemEvents::LeaveEvent&>(event));
    default:
        return nullptr;
    }
}

// Sees the window system's events before Qt turns them into the widgets' events. Qt's own way of
// keeping input for later (a loop that excludes user input) keeps the close request with it; here
// the input is kept, in order, and a close request acts at once.
class InputHolder : public QWindowSystemEventHandler
{
public:
    bool sendEvent(SystemEvents::WindowSystemEvent* event) override
    {
        if (event->type == SystemEvents::Close)
            WaitScreen::EndProgram();
        if (!(event->type & SystemEvents::UserInputEvent))
            return QWindowSystemEventHandler::sendEvent(event);
        // Qt deletes the event when this returns; a copy waits. Touch and tablet input, which this
        // program does not use, is let go.
        if (SystemEvents::WindowSystemEvent* copy = CopyOfInput(*event))
            held_.push_back(copy);
        return true;
    }

    // Puts the input back at the head of Qt's queue, in the order it came, before anything that
    // came after it.
    void Release()
    {
        for (auto it = held_.rbegin(); it != held_.rend(); ++it)
            SystemEvents::windowSystemEventQueue.prepend(*it);
        held_.clear();
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->wakeUp();
    }

private:
    std::vector<SystemEvents::WindowSystemEvent*> held_;
};

Holder* holder = nullptr;
InputHolder* inputHolder = nullptr;

} // namespace

void WaitScreen::Begin()
{
    if (holder || !QCoreApplication::instance())
        return;
    holder = new Holder;
    QCoreApplication::instance()->installEventFilter(holder);
    inputHolder = new InputHolder;
    SystemEvents::installWindowSystemEventHandler(inputHolder);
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
    SystemEvents::removeWindowSystemEventhandler(inputHolder);
    inputHolder->Release();
    delete std::exchange(inputHolder, nullptr);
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
