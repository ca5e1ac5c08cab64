// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The application object's posted messages: how they travel through Qt's queue, and the hook
// that sees them when the loop takes them.

#include "platform/forms/TApplication.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QEvent>

namespace plat
{

namespace
{

const QEvent::Type PostedMessageType = QEvent::Type(QEvent::registerEventType());

class PostedMessage : public QEvent
{
public:
    explicit PostedMessage(const TMsg& message) : QEvent(PostedMessageType), Message(message) {}
    PostedMessage* clone() const override { return new PostedMessage(*this); } // held over a wait
    TMsg Message;
};

// Receives the posted messages when Qt's loop takes them from its queue.
class MessageReceiver : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() != PostedMessageType)
            return QObject::event(event);
        Application->DeliverPosted(static_cast<PostedMessage*>(event)->Message);
        return true;
    }
};

} // namespace

void TApplication::PostMessage(const TMsg& message)
{
    if (!receiver_)
        receiver_ = std::make_unique<MessageReceiver>();
    TMsg stamped = message;
    stamped.time = DWORD(QDateTime::currentMSecsSinceEpoch());
    const QPoint cursor = QCursor::pos();
    stamped.pt = TPoint{cursor.x(), cursor.y()};
    QCoreApplication::postEvent(receiver_.get(), new PostedMessage(stamped));
}

void TApplication::DeliverPosted(TMsg& message)
{
    bool handled = false;
    // Only the program's own loop calls the hook: a message that the error box's loop takes
    // while the box is up is dispatched without it.
    if (OnMessage && errorBoxesShown_ == 0) {
        try {
            OnMessage(message, handled);
        } catch (...) {
            HandleException(std::current_exception());
        }
    }
    // Dispatch: no window of the program handles a posted message, so nothing more happens.
}

} // namespace plat
