// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TWinControl.h"

#include "platform/forms/TApplication.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TProperties.h"
#include "platform/forms/TReader.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace plat
{

// Connects a control to its Qt widget through an event filter, and turns Qt key events into the
// control's key phases. The filter passes each event of a watched widget to WidgetEvent inside
// Application's message processing. There a show event creates the handle and a key press goes to
// HandleKey, which runs the form's and control's handlers before deciding whether Qt sees the key.
// A character changed by a handler is sent again as a new event, with resending_ letting it pass
// the filter untouched.
class TWinControl::EventSink : public QObject
{
public:
    explicit EventSink(TWinControl& owner) : owner_(owner) {}

    // Every event Qt delivers to the control's widgets is processed as a window message.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        bool eaten = false;
        Application->ProcessMessage([&] { eaten = owner_.WidgetEvent(watched, event); });
        return eaten;
    }

private:
    TWinControl& owner_;
};

TWinControl::TWinControl(TComponent* owner) : TControl(owner), sink_(std::make_unique<EventSink>(*this)) {}

TWinControl::~TWinControl()
{
    // Children are unlinked, not deleted, so none keeps a pointer to a parent that is gone.
    for (TControl* child : controls_)
        child->parent_ = nullptr;
    controls_.clear();
    if (Widget())
        Widget()->removeEventFilter(sink_.get());
}

void TWinControl::SetWidget(QWidget* widget)
{
    TControl::SetWidget(widget);
    // Without a tab stop the control is skipped by Tab but still takes the focus on a click.
    widget->setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
    WatchWidget(widget);
}

void TWinControl::FontChanged()
{
    TControl::FontChanged();
    for (TControl* child : controls_)
        child->ParentFontChanged();
}

void TWinControl::WatchWidget(QObject* widget)
{
    widget->installEventFilter(sink_.get());
}

void TWinControl::SetTabStop(bool tabStop)
{
    tabStop_ = tabStop;
    // A widget set to NoFocus stays that way; only the remembered flag changes.
    if (Widget() && Widget()->focusPolicy() != Qt::NoFocus)
        Widget()->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TWinControl::HandleNeeded()
{
    if (handleAllocated_)
        return;
    // Set before CreateHandle so that an override which itself asks for the handle returns at once
    // instead of recursing.
    handleAllocated_ = true;
    CreateHandle();
}

HWND TWinControl::Handle()
{
    HandleNeeded();
    return Widget();
}

void TWinControl::CreateHandle() {}

bool TWinControl::Focused() const
{
    return Widget() && Widget()->hasFocus();
}

bool TWinControl::CanFocus() const
{
    return Widget() && Widget()->isEnabled() && Widget()->isVisible() &&
           Widget()->focusPolicy() != Qt::NoFocus;
}

void TWinControl::SetFocus()
{
    if (Widget())
        Widget()->setFocus(Qt::OtherFocusReason);
}

void TWinControl::KeyDown(int&, Qt::KeyboardModifiers) {}

void TWinControl::KeyPress(char& key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
}

bool TWinControl::AllowQtKey(const QKeyEvent&) const
{
    return true;
}

std::optional<char> TWinControl::CharOfKey(const QKeyEvent& event)
{
    if (event.modifiers() & Qt::AltModifier)
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return std::nullopt;
    default:
        break;
    }
    const QString text = event.text();
    if (text.isEmpty())
        return std::nullopt;
    const char16_t code = text.front().unicode();
    // Only the first UTF-16 unit counts: U+00E9 becomes the byte 0xE9, while U+20AC is above 255
    // and becomes '?'.
    return code < 256 ? char(static_cast<unsigned char>(code)) : '?';
}

bool TWinControl::WidgetEvent(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // Helper widgets share this filter, but only the control's own widget brings the handle
        // into being.
        if (watched == Widget())
            HandleNeeded();
        return false;
    case QEvent::KeyPress:
        if (resending_)
            return false;
        return HandleKey(static_cast<QKeyEvent&>(*event));
    default:
        return false;
    }
}

bool TWinControl::HandleKey(QKeyEvent& event)
{
    bool eaten = true; // an error ends the processing, Qt's handling included
    Application->ProcessMessage([&] {
        TForm* form = ParentForm();
        const bool preview = form && form != this && form->KeyPreview();
        // A working copy that the form's and the control's handlers change in turn. Setting it to
        // 0 skips the later phases; another value reaches KeyDown but not the character, which
        // CharOfKey takes from the event itself.
        int key = event.key();
        if (preview)
            form->PreviewKeyDown(key, event.modifiers());
        if (key != 0)
            KeyDown(key, event.modifiers());
        // Returning early leaves eaten true, so Qt never handles the key.
        if (key == 0)
            return;
        if (const std::optional<char> typed = CharOfKey(event)) {
            char c = *typed;
            if (preview)
                form->PreviewKeyPress(c);
            if (c != 0)
                KeyPress(c);
            if (c == 0)
                return;
            // If a handler turns 'a' into 'A', the original event is eaten and a new one carrying
            // 'A' goes to Qt instead, without asking AllowQtKey.
            if (c != *typed) {
                Resend(event, c);
                return;
            }
        }
        eaten = !AllowQtKey(event);
    });
    return eaten;
}

void TWinControl::Resend(const QKeyEvent& event, char key)
{
    // Only the text is replaced; the key code stays that of the key pressed. Going through
    // unsigned char keeps a byte such as 0xE9 at U+00E9 where char is signed, instead of extending
    // it to U+FFE9.
    QKeyEvent changed(event.type(), event.key(), event.modifiers(),
                      QString(QChar(char16_t(static_cast<unsigned char>(key)))), event.isAutoRepeat());
    // Without this flag the new event would enter HandleKey again and run the handlers a second
    // time.
    resending_ = true;
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : Widget(), &changed);
    resending_ = false;
}

bool TWinControl::ReadProperty(const std::string& name, const TValue& value, TReader& reader)
{
    using P = TProperties<TWinControl>;
    static const P properties{
        P::Int<&TWinControl::SetTabOrder>("TabOrder"),
        P::Bool<&TWinControl::SetTabStop>("TabStop"),
        P::Event<&TWinControl::OnKeyPress>("OnKeyPress"),
    };
    return properties.Read(*this, name, value, reader) || TControl::ReadProperty(name, value, reader);
}

} // namespace plat
