// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/TListItems.h"
#include "platform/forms/TWinControl.h"

class QComboBox;

namespace plat
{

// A drop-down list that cannot be typed into, the base of the drive selector.
//
// - Setting ItemIndex from the program never raises OnClick.
// - A selection by the user (mouse or keyboard) enters Click() as the processing of a window
//   message; Click raises OnClick.
// - Space does not open the list (Qt's combo would); F4 and Alt+Down do.
class TCustomComboBox : public TWinControl
{
public:
    explicit TCustomComboBox(TComponent* owner);
    ~TCustomComboBox() override;

    TListItems& Items() { return items_; }
    const TListItems& Items() const { return items_; }

    int ItemIndex() const;
    void SetItemIndex(int index);
    // The text of the selected entry, empty when none is.
    std::string Text() const;

    bool DroppedDown() const;
    void SetDroppedDown(bool dropped);

    TNotifyEvent OnClick;
    TNotifyEvent OnChange;

    bool ReadProperty(const std::string& name, const TValue& value, TReader& reader) override;

    QComboBox* Combo() const;

protected:
    virtual void Click();
    virtual void Change();

    bool AllowQtKey(const QKeyEvent& event) const override;

private:
    class ComboBox;

    TListItems items_;
};

} // namespace plat
