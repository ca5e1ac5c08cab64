// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/TControl.h"

#include <string>

class QLabel;

namespace plat
{

class TWinControl;

// A caption drawn on its parent's background; takes no focus. With AutoSize (the default) it
// sizes itself to its text. FocusControl is the control it captions: a screen reader takes the
// caption as that control's name.
class TLabel : public TControl
{
public:
    explicit TLabel(TComponent* owner);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* control);

    bool ReadProperty(const std::string& name, const TValue& value, TReader& reader) override;
    void Loaded() override;

protected:
    void FontChanged() override;

private:
    void AdjustSize();
    QLabel* Label() const;

    std::string caption_;
    bool autoSize_ = true;
    TWinControl* focusControl_ = nullptr;
};

} // namespace plat
