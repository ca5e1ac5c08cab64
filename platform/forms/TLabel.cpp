// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TLabel.h"

#include "platform/forms/DisplayText.h"
#include "platform/forms/TProperties.h"
#include "platform/forms/TReader.h"
#include "platform/forms/TWinControl.h"

#include <QLabel>

namespace plat
{

// Shows a text in a QLabel that does not take the focus, and fits its bounds to that text. Changes
// of caption, font or AutoSize all end in AdjustSize, which holds back during loading; Loaded then
// does the fitting.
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
    // A buddy gets the focus when the label's shortcut is pressed; null removes the link.
    Label()->setBuddy(control ? control->Widget() : nullptr);
}

void TLabel::AdjustSize()
{
    if (!autoSize_ || Loading() || !Widget())
        return;
    const QSize size = Label()->sizeHint();
    // The top left corner stays put, so the label grows or shrinks to the right and downwards.
    SetBounds(Left(), Top(), size.width(), size.height());
}

void TLabel::Loaded()
{
    TControl::Loaded();
    // AdjustSize does nothing while Loading() is true, so it has to follow the base call.
    AdjustSize();
}

void TLabel::FontChanged()
{
    TControl::FontChanged();
    AdjustSize();
}

bool TLabel::ReadProperty(const std::string& name, const TValue& value, TReader& reader)
{
    using P = TProperties<TLabel>;
    static const P properties{
        P::String<&TLabel::SetCaption>("Caption"),
        P::Bool<&TLabel::SetAutoSize>("AutoSize"),
        P::Link<&TLabel::SetFocusControl>("FocusControl", "cannot take the focus"),
    };
    return properties.Read(*this, name, value, reader) || TControl::ReadProperty(name, value, reader);
}

} // namespace plat
