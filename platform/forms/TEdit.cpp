// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TEdit.h"

#include "platform/forms/DisplayText.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TProperties.h"
#include "platform/forms/TReader.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <limits>

namespace plat
{

// Qt selects the whole text when a line edit takes the focus by Tab; with AutoSelect off the
// field takes it as if focused any other way, so the caret stays where it was.
class TEdit::Field : public QLineEdit
{
public:
    explicit Field(TEdit& owner) : owner_(owner) {}

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        // QLineEdit selects everything on exactly these three reasons, so a label's shortcut
        // counts here as well as Tab and Shift+Tab.
        const bool selectingReason = event->reason() == Qt::TabFocusReason ||
                                     event->reason() == Qt::BacktabFocusReason ||
                                     event->reason() == Qt::ShortcutFocusReason;
        if (owner_.AutoSelect() || !selectingReason) {
            QLineEdit::focusInEvent(event);
            return;
        }
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&plain);
    }

private:
    TEdit& owner_;
};

TEdit::TEdit(TComponent* owner) : TWinControl(owner)
{
    auto* edit = new Field(*this);
    edit->setMaxLength(std::numeric_limits<int>::max()); // no length limit of its own
    SetWidget(edit);
    // textChanged fires for program and user changes alike; settingText_ tells them apart, so
    // SetText is not taken for an edit.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] {
        if (!settingText_)
            UserEdited();
    });
}

QLineEdit* TEdit::LineEdit() const
{
    return static_cast<QLineEdit*>(Widget());
}

void TEdit::SetText(const std::string& text)
{
    // An OnChange handler that assigns the same text again ends here instead of recursing.
    if (text == text_)
        return;
    text_ = text;
    // setText() emits textChanged before it returns. Without the flag, UserEdited would raise a
    // second OnChange and replace text_ with its conversion back from the display form.
    settingText_ = true;
    LineEdit()->setText(ToDisplay(text_));
    settingText_ = false;
    if (HandleAllocated())
        Application->ProcessMessage([this] { Change(); }); // the change notification
    else
        Change();
}

void TEdit::UserEdited()
{
    Application->ProcessMessage([this] {
        // text_ is updated before Change(), so a handler that reads Text() sees the edit.
        text_ = FromDisplay(LineEdit()->text());
        Change();
    });
}

void TEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

namespace
{

// Byte offset in `text` <-> index in its display form.
int DisplayIndex(const std::string& text, int byteOffset)
{
    // Offsets outside the text move to its nearest end: in "abc", 10 becomes 3 and -1 becomes 0.
    byteOffset = std::clamp(byteOffset, 0, int(text.size()));
    return int(ToDisplay(std::string_view(text).substr(0, std::size_t(byteOffset))).size());
}

int ByteOffset(const QString& display, int index)
{
    return int(FromDisplay(display.left(index)).size());
}

} // namespace

int TEdit::SelStart()
{
    HandleNeeded();
    QLineEdit* edit = LineEdit();
    // Without a selection selectionStart() is -1, and left(-1) in ByteOffset would yield the whole
    // text, so the caret position is used instead.
    const int index = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    return ByteOffset(edit->text(), index);
}

int TEdit::SelLength()
{
    HandleNeeded();
    QLineEdit* edit = LineEdit();
    if (!edit->hasSelectedText())
        return 0;
    const int start = edit->selectionStart();
    // Both ends are converted from the start of the text, so the result is in the same units as
    // SelStart.
    return ByteOffset(edit->text(), start + int(edit->selectedText().size())) -
           ByteOffset(edit->text(), start);
}

void TEdit::SetSelStart(int position)
{
    HandleNeeded();
    // Moving the caret drops any selection, so SetSelStart has to come before SetSelLength.
    LineEdit()->setCursorPosition(DisplayIndex(text_, position));
}

void TEdit::SetSelLength(int length)
{
    HandleNeeded();
    QLineEdit* edit = LineEdit();
    const int start = SelStart();
    const int startIndex = DisplayIndex(text_, start);
    // The selection runs on from the current SelStart. In "abcdef" with start 2, length 3 selects
    // "cde"; length 10 stops at the end and selects "cdef"; a negative length counts as 0.
    const int endIndex = DisplayIndex(text_, start + std::max(length, 0));
    if (endIndex == startIndex)
        edit->setCursorPosition(startIndex);
    else
        edit->setSelection(startIndex, endIndex - startIndex);
}

void TEdit::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    // Switching on fits the height at once; switching off leaves the height as it is.
    FontChanged();
}

void TEdit::FontChanged()
{
    TWinControl::FontChanged();
    if (autoSize_ && Widget())
        SetHeight(LineEdit()->sizeHint().height());
}

bool TEdit::ReadProperty(const std::string& name, const TValue& value, TReader& reader)
{
    using P = TProperties<TEdit>;
    static const P properties{
        P::String<&TEdit::SetText>("Text"),
        P::Bool<&TEdit::SetAutoSelect>("AutoSelect"),
        P::Bool<&TEdit::SetAutoSize>("AutoSize"),
        P::Event<&TEdit::OnChange>("OnChange"),
    };
    // Names this table does not handle go on to the base class.
    return properties.Read(*this, name, value, reader) || TWinControl::ReadProperty(name, value, reader);
}

} // namespace plat
