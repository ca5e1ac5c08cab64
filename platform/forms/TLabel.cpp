// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TLabel.h"

#include "platform/forms/DisplayText.h"
#include "platform/forms/Exception.h"
#include "platform/forms/TReader.h"
#include "platform/forms/TWinControl.h"

#include <QLabel>

namespace plat
{

TLabel::TLabel(TComponent* owner) : TControl(owner)
{
    auto* label = new QLabel;
    label->setFocusPolicy(Qt::NoFocus);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(0, 0, 0, 0);
    SetWidget(label);
    SetColor(clBtnFace);
}

QLabel* TLabel::Label() const
{
    return static_cast<QLabel*>(Widget());
}

void TLabel::SetCaption(const std::string& caption)
{
    caption_ = caption;
    Label()->setText(ToDisplay(caption));
    AdjustSize();
}

void TLabel::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    AdjustSize();
}

void TLabel::SetFocusControl(TWinControl* control)
{
    focusControl_ = control;
    Label()->setBuddy(control ? control->Widget() : nullptr);
}

void TLabel::AdjustSize()
{
    if (!autoSize_ || Loading() || !Widget())
        return;
    const QSize size = Label()->sizeHint();
    SetBounds(Left(), Top(), size.width(), size.height());
}

void TLabel::Loaded()
{
    TControl::Loaded();
    AdjustSize();
}

void TLabel::FontChanged()
{
    TControl::FontChanged();
    AdjustSize();
}

bool TLabel::ReadProperty(const std::string& name, const TValue& value, TReader& reader)
{
    if (name == "Caption")
        SetCaption(TReader::String(value));
    else if (name == "AutoSize")
        SetAutoSize(TReader::Bool(value));
    else if (name == "FocusControl")
        reader.Reference(value, [this](TComponent* target) {
            auto* control = dynamic_cast<TWinControl*>(target);
            if (!control)
                throw Exception("Invalid property value: " + target->Name() + " cannot take the focus");
            SetFocusControl(control);
        });
    else
        return TControl::ReadProperty(name, value, reader);
    return true;
}

} // namespace plat
