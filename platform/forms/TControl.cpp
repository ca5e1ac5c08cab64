// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TControl.h"

#include "platform/forms/Contrast.h"
#include "platform/forms/Exception.h"
#include "platform/forms/ScaleRule.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TReader.h"
#include "platform/forms/TWinControl.h"

#include <QColor>
#include <QPalette>
#include <QWidget>
#include <algorithm>

namespace plat
{

TControl::TControl(TComponent* owner) : TComponent(owner)
{
    font_.OnChange = [this] { FontChanged(); };
}

TControl::~TControl()
{
    if (parent_) {
        auto& siblings = parent_->controls_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    DestroyWidget();
}

void TControl::SetWidget(QWidget* widget)
{
    widget_ = widget;
    FontChanged();
    ColorChanged();
}

void TControl::DestroyWidget()
{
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
    if (widget_ && parent_)
        widget_->setGeometry(left_, top_, width_, height_);
}

void TControl::SetVisible(bool visible)
{
    visible_ = visible;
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
    QPalette palette = widget_->palette();
    palette.setColor(QPalette::Base, BackgroundColor());
    widget_->setPalette(palette);
}

QColor TControl::BackgroundColor() const
{
    // A text colour of the program's own (the file list's black) set against a background that
    // follows the desktop's palette: a dark palette must not make the text unreadable.
    const QColor background = ToQColor(color_);
    if (IsSystemColor(font_.Color()))
        return background;
    return ReadableBackground(ToQColor(font_.Color()), background);
}

void TControl::ChangeScale(int multiplier, int divider)
{
    const int left = MulDiv(left_, multiplier, divider);
    const int top = MulDiv(top_, multiplier, divider);
    const int right = MulDiv(left_ + width_, multiplier, divider);
    const int bottom = MulDiv(top_ + height_, multiplier, divider);
    SetBounds(left, top, right - left, bottom - top);
    if (!parentFont_)
        font_.SetSize(MulDiv(font_.Size(), multiplier, divider));
}

bool TControl::ReadProperty(const std::string& name, const TValue& value, TReader& reader)
{
    if (name == "Left")
        SetLeft(TReader::Int(value));
    else if (name == "Top")
        SetTop(TReader::Int(value));
    else if (name == "Width")
        SetWidth(TReader::Int(value));
    else if (name == "Height")
        SetHeight(TReader::Int(value));
    else if (name == "Visible")
        SetVisible(TReader::Bool(value));
    else if (name == "Enabled")
        SetEnabled(TReader::Bool(value));
    else if (name == "ParentFont")
        SetParentFont(TReader::Bool(value));
    else if (name == "Color") {
        TColor color;
        if (!ColorFromIdent(TReader::Ident(value).c_str(), color))
            throw Exception("Invalid property value: " + TReader::Ident(value));
        SetColor(color);
    } else if (name.rfind("Font.", 0) == 0) {
        parentFont_ = false;
        const std::string part = name.substr(5);
        if (part == "Name")
            font_.SetName(TReader::String(value));
        else if (part == "Height")
            font_.SetHeight(TReader::Int(value));
        else if (part == "Charset")
            font_.SetCharset(TReader::Ident(value) == "DEFAULT_CHARSET" ? 1 : 0);
        else if (part == "Color") {
            TColor color;
            if (!ColorFromIdent(TReader::Ident(value).c_str(), color))
                throw Exception("Invalid property value: " + TReader::Ident(value));
            font_.SetColor(color);
        } else if (part == "Style") {
            int style = 0;
            const auto& set = TReader::Set(value);
            if (set.Contains("fsBold"))
                style |= int(TFontStyle::fsBold);
            if (set.Contains("fsItalic"))
                style |= int(TFontStyle::fsItalic);
            if (set.Contains("fsUnderline"))
                style |= int(TFontStyle::fsUnderline);
            if (set.Contains("fsStrikeOut"))
                style |= int(TFontStyle::fsStrikeOut);
            font_.SetStyle(style);
        } else
            return false;
    } else
        return TComponent::ReadProperty(name, value, reader);
    return true;
}

} // namespace plat
