// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/TComponent.h"
#include "platform/forms/TFont.h"

#include <QPointer>
#include <QWidget>

class QWidget;

namespace plat
{

class TWinControl;
class TForm;

// A control: a component that owns one Qt widget and holds the settings the program sees.
// Geometry is in pixels of the window's client area; the font follows the parent's unless the
// control has one of its own (ParentFont false).
class TControl : public TComponent
{
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    QWidget* Widget() const { return widget_; }

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);
    TForm* ParentForm() const;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
    void SetTop(int top) { SetBounds(left_, top, width_, height_); }
    void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
    void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
    virtual void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool parentFont);

    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // The name a screen reader gives a control that shows no caption of its own.
    void SetAccessibleName(const std::string& name);

    // Scales the four edges by multiplier/divider and, for a font of its own, its point size.
    virtual void ChangeScale(int multiplier, int divider);

    bool ReadProperty(const std::string& name, const TValue& value, TReader& reader) override;

protected:
    // Subclasses create their widget in their constructor and hand it over here. A subclass
    // whose widget refers to its members (a model) destroys the widget in its own destructor.
    void SetWidget(QWidget* widget);
    void DestroyWidget();

    // The font changed (own or taken from the parent); the base applies it to the widget.
    virtual void FontChanged();
    virtual void ColorChanged();

    // The parent's font changed: take it over when ParentFont is set.
    void ParentFontChanged();

    friend class TWinControl;

private:
    // The control's font, made its own rather than its parent's.
    TFont& OwnFont();
    void ApplyBounds();
    QColor BackgroundColor() const;

    QPointer<QWidget> widget_;
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    bool parentFont_ = true;
    TColor color_ = clWindow;
    TFont font_;
};

} // namespace plat
