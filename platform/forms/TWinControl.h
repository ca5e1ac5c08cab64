// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/TControl.h"
#include "platform/forms/TMethod.h"
#include "platform/forms/TMsg.h"

#include <Qt>
#include <memory>
#include <optional>
#include <vector>

class QEvent;
class QKeyEvent;
class QObject;

namespace plat
{

// A control that can take the keyboard focus and contain other controls.
//
// Keys arrive in one place per control (the processing of a window message, which catches and
// reports errors): first the key-down phase (the form's KeyDown when KeyPreview is set, then the
// control's), then the character the key produces as one 8-bit code (the form's OnKeyPress when
// KeyPreview is set, then the control's KeyPress), and last Qt's own behaviour for the key,
// unless a phase set the key to 0 or the control withholds that key from Qt (AllowQtKey).
//
// The native window ("handle") exists from the moment something needs it (HandleNeeded) or the
// control is shown; HandleAllocated tells which.
class TWinControl : public TControl
{
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    const std::vector<TControl*>& Controls() const { return controls_; }

    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int tabOrder) { tabOrder_ = tabOrder; }
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop);

    bool HandleAllocated() const { return handleAllocated_; }
    void HandleNeeded();
    virtual HWND Handle();

    bool Focused() const;
    bool CanFocus() const;
    void SetFocus();

    // Raised by KeyPress with the typed character; setting Key to 0 eats it.
    TKeyPressEvent OnKeyPress;

    bool ReadProperty(const std::string& name, const TValue& value, TReader& reader) override;

    // The 8-bit character a key event produces, if any (Tab and keys without text produce none;
    // nor do Alt combinations). Characters outside the 8-bit range become '?'.
    static std::optional<char> CharOfKey(const QKeyEvent& event);

protected:
    // Hands over the widget, routes its events through the control and makes it a tab stop.
    void SetWidget(QWidget* widget);

    // Passes a font change on to the children that take the parent's font.
    void FontChanged() override;

    // The native window came into being; the base only records it.
    virtual void CreateHandle();

    virtual void KeyDown(int& key, Qt::KeyboardModifiers shift);
    virtual void KeyPress(char& key);

    // Whether Qt's own handling of this key may run after ours; all keys pass by default.
    virtual bool AllowQtKey(const QKeyEvent& event) const;

    // Routes the events of this widget (and of helper widgets such as a list's viewport or a
    // combo's popup) through the control.
    void WatchWidget(QObject* widget);

    // Entry for a widget event that Qt delivers; returns true to stop Qt handling it.
    virtual bool WidgetEvent(QObject* watched, QEvent* event);

    friend class TControl;

private:
    class EventSink;

    bool HandleKey(QKeyEvent& event);
    void Resend(const QKeyEvent& event, char key);

    std::vector<TControl*> controls_;
    std::unique_ptr<EventSink> sink_;
    int tabOrder_ = -1;
    bool tabStop_ = true;
    bool handleAllocated_ = false;
    bool resending_ = false;
};

} // namespace plat
