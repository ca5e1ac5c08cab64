// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/TWinControl.h"

#include <string>

class QLineEdit;

namespace plat
{

// A single-line edit field.
//
// Text: assigning a text that differs from the current one (exact comparison) stores it and
// raises OnChange once, before the assignment returns; an equal text raises nothing. Before the
// native window exists the handler runs inside the assignment and its errors travel out to the
// caller; afterwards the change arrives as a notification, processed as a window message, so its
// errors are reported there and the assignment returns normally. Every edit by the user raises
// OnChange the same way.
class TEdit : public TWinControl
{
public:
    explicit TEdit(TComponent* owner);

    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    int GetTextLen() const { return int(text_.size()); }

    // Caret and selection, in characters of the text; they need the native window.
    int SelStart();
    int SelLength();
    void SetSelStart(int position);
    void SetSelLength(int length);

    // False: taking the focus by Tab does not select the text; the caret stays where it was.
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool autoSelect) { autoSelect_ = autoSelect; }
    // False: the field keeps its height whatever its font.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

    TNotifyEvent OnChange;

    bool ReadProperty(const std::string& name, const TValue& value, TReader& reader) override;

    QLineEdit* LineEdit() const;

protected:
    virtual void Change();
    void FontChanged() override;

private:
    class Field;

    void UserEdited();

    std::string text_;
    bool autoSelect_ = true;
    bool autoSize_ = true;
    bool settingText_ = false;
};

} // namespace plat
