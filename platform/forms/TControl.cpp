// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TControl.h"

#include "platform/forms/Contrast.h"
#include "platform/forms/Exception.h"
#include "platform/forms/ScaleRule.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TProperties.h"
#include "platform/forms/TReader.h"
#include "platform/forms/TWinControl.h"

#include <QColor>
#include <QPalette>
#include <QWidget>
#include <algorithm>

namespace plat
{

// Holds a control's settings and mirrors them to its Qt widget. Setters store the value first and
// touch the widget only if there is one, so settings made earlier must be applied later: font and
// colours in SetWidget, bounds and visibility in SetParent. Changes to the font object arrive
// through its OnChange, which leads to FontChanged and on to ColorChanged.
TControl::TControl(TComponent* owner) : TComponent(owner)
{
    font_.OnChange = [this] { FontChanged(); };
}

TControl::~TControl()
{
    // The parent's list holds plain pointers, so the control must leave it before it is gone.
    if (parent_) {
        auto& siblings = parent_->controls_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    DestroyWidget();
}

void TControl::SetWidget(QWidget* widget)
{
    widget_ = widget;
    // A subclass calls this from its constructor, so these virtual calls do not reach overrides in
    // classes derived further.
    FontChanged();
    ColorChanged();
}

void TControl::DestroyWidget()
{
    // The QPointer turns null once the widget is deleted, by this call or by its Qt parent, so a
    // second call from the base destructor deletes nothing.
    delete widget_.data();
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == parent_)
        return;
    if (parent_) {
        auto& siblings = parent_->controls_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_)
        parent_->controls_.push_back(this);
    if (widget_) {
        // Qt hides a widget when its parent changes, so visibility is set again below, after the
        // bounds are in place.
        widget_->setParent(parent_ ? parent_->Widget() : nullptr);
        ApplyBounds();
        widget_->setVisible(visible_);
    }
    ParentFontChanged();
}

TForm* TControl::ParentForm() const
{
    const TControl* control = this;
    while (control->parent_)
        control = control->parent_;
    // The topmost control may be this one; the result is null when it is not a form.
    return dynamic_cast<TForm*>(const_cast<TControl*>(control));
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    ApplyBounds();
}

void TControl::ApplyBounds()
{
    // Without a parent the bounds are only stored; SetParent applies them later.
    if (widget_ && parent_)
        widget_->setGeometry(left_, top_, width_, height_);
}

void TControl::SetVisible(bool visible)
{
    visible_ = visible;
    // A Qt widget shown without a parent would open as a window of its own, so showing waits for
    // SetParent.
    if (widget_ && parent_)
        widget_->setVisible(visible);
}

void TControl::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (widget_)
        widget_->setEnabled(enabled);
}

void TControl::SetParentFont(bool parentFont)
{
    parentFont_ = parentFont;
    ParentFontChanged();
}

void TControl::ParentFontChanged()
{
    // Turning ParentFont off keeps the font last taken over, as nothing is assigned then.
    if (parentFont_ && parent_)
        font_.Assign(parent_->Font());
}

void TControl::SetColor(TColor color)
{
    if (color == color_)
        return;
    color_ = color;
    ColorChanged();
}

void TControl::SetAccessibleName(const std::string& name)
{
    // The name is not kept in the control, so a call before SetWidget has no effect.
    if (widget_)
        widget_->setAccessibleName(QString::fromStdString(name));
}

void TControl::FontChanged()
{
    if (!widget_)
        return;
    widget_->setFont(font_.ToQFont());
    QPalette palette = widget_->palette();
    const QColor color = ToQColor(font_.Color());
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget_->setPalette(palette);
    ColorChanged(); // the background may depend on the text colour (BackgroundColor)
}

void TControl::ColorChanged()
{
    if (!widget_)
        return;
    // This is a copy of the widget's palette: only Base changes, and the text colours set by
    // FontChanged stay.
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Base, BackgroundColor());
    widget_->setPalette(palette);
}

QColor TControl::BackgroundColor() const
{
    // A text colour of the program's own (the file list's black) set against a background that
    // follows the desktop's palette: a dark palette must not make the text unreadable.
    const QColor background = ToQColor(color_);
    // System text and background colours both follow the palette, so the background is used as it
    // is.
    if (IsSystemColor(font_.Color()))
        return background;
    return ReadableBackground(ToQColor(font_.Color()), background);
}

void TControl::ChangeScale(int multiplier, int divider)
{
    const int left = MulDiv(left_, multiplier, divider);
    const int top = MulDiv(top_, multiplier, divider);
    // Edges are scaled, not the width, so neighbours stay flush: with left 10 and width 15, the
    // right edge is scaled from 25, just like the left edge of a control starting at 25.
    const int right = MulDiv(left_ + width_, multiplier, divider);
    const int bottom = MulDiv(top_ + height_, multiplier, divider);
    SetBounds(left, top, right - left, bottom - top);
    // A font shared with the parent is left alone, since the next ParentFontChanged would
    // overwrite the result.
    if (!parentFont_)
        font_.SetSize(MulDiv(font_.Size(), multiplier, divider));
}

namespace
{

// The colour an identifier names (clBtnFace); any other identifier is an invalid value.
TColor ColorOf(const TValue& value)
{
    TColor color;
    // On failure color was never set, so throwing keeps an undefined value from being returned.
    if (!ColorFromIdent(TReader::Ident(value).c_str(), color))
        throw Exception("Invalid property value: " + TReader::Ident(value));
    return color;
}

} // namespace

TFont& TControl::OwnFont()
{
    // Cleared before the caller changes the font, so that a later ParentFontChanged does not
    // replace it with the parent's.
    parentFont_ = false;
    return font_;
}

bool TControl::ReadProperty(const std::string& name, const TValue& value, TReader& reader)
{
    using P = TProperties<TControl>;
    // Built once and shared by all controls, which is why each entry is given the control to act
    // on.
    static const P properties{
        P::Int<&TControl::SetLeft>("Left"),
        P::Int<&TControl::SetTop>("Top"),
        P::Int<&TControl::SetWidth>("Width"),
        P::Int<&TControl::SetHeight>("Height"),
        P::Bool<&TControl::SetVisible>("Visible"),
        P::Bool<&TControl::SetEnabled>("Enabled"),
        P::Bool<&TControl::SetParentFont>("ParentFont"),
        {"Color", [](TControl& control, const TValue& value, TReader&) { control.SetColor(ColorOf(value)); }},
        // A font property of the control's own makes the font the control's own.
        {"Font.Name", [](TControl& control, const TValue& value,
                         TReader&) { control.OwnFont().SetName(TReader::String(value)); }},
        {"Font.Height", [](TControl& control, const TValue& value,
                           TReader&) { control.OwnFont().SetHeight(TReader::Int(value)); }},
        {"Font.Charset",
         [](TControl& control, const TValue& value, TReader&) {
             // Any identifier other than DEFAULT_CHARSET ends up as 0.
             control.OwnFont().SetCharset(TReader::Ident(value) == "DEFAULT_CHARSET" ? 1 : 0);
         }},
        {"Font.Color", [](TControl& control, const TValue& value,
                          TReader&) { control.OwnFont().SetColor(ColorOf(value)); }},
        {"Font.Style",
         [](TControl& control, const TValue& value, TReader&) {
             control.OwnFont().SetStyle(
                 TReader::Bits(value, {{"fsBold", int(TFontStyle::fsBold)},
                                       {"fsItalic", int(TFontStyle::fsItalic)},
                                       {"fsUnderline", int(TFontStyle::fsUnderline)},
                                       {"fsStrikeOut", int(TFontStyle::fsStrikeOut)}}));
         }},
    };
    // The base is asked only if this table does not know the name.
    return properties.Read(*this, name, value, reader) || TComponent::ReadProperty(name, value, reader);
}

} // namespace plat
