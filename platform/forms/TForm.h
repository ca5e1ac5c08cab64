// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/TFormDefinition.h"
#include "platform/forms/TWinControl.h"

#include <string>
#include <variant>
#include <vector>

namespace plat
{

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
enum class TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter };

// A published method of a form, bound to an event by its name.
using TMethodAddress = std::variant<std::monostate, TNotifyEvent, TKeyPressEvent>;

// A top-level window built from a window definition (LoadDefinition):
//  1. the window takes its stored settings, then each control is created hidden, in definition
//     order, takes its stored settings and fills the published field of its name; events bind to
//     published methods by name;
//  2. links between controls are resolved by name, once all exist;
//  3. the window is scaled to the screen (ScaleToScreen);
//  4. each control finishes loading (Loaded);
//  5. OnCreate runs, still hidden; an error that escapes it is reported and construction goes on.
class TForm : public TWinControl
{
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    void SetClientWidth(int width);
    void SetClientHeight(int height);

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);
    int BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(int icons);
    TPosition Position() const { return position_; }

    bool KeyPreview() const { return keyPreview_; }

    // The resolution and the text height of "0" at which the geometry was laid out.
    int PixelsPerInch() const { return pixelsPerInch_; }
    int DesignedTextHeight() const { return textHeight_; }

    TNotifyEvent OnCreate;

    // The window's native window; creates it when it does not exist yet.
    HWND Handle() override;

    void Show();
    void Close();
    bool Showing() const;

    // The focusable controls with TabStop set, in tab order.
    std::vector<TWinControl*> TabStops() const;
    TWinControl* ActiveControl() const;

    // Called by the key routing of the controls when KeyPreview is set.
    void PreviewKeyDown(int& key, Qt::KeyboardModifiers shift) { KeyDown(key, shift); }
    void PreviewKeyPress(char& key) { KeyPress(key); }

    bool ReadProperty(const std::string& name, const TValue& value, TReader& reader) override;

    // The scaling rule: at another resolution the font height follows it; then, when the text
    // height of "0" differs from the designed one, every control and the client area scale by
    // measured/designed.
    void ScaleToScreen(int screenPixelsPerInch);

    // The published method or field of the given name (none: monostate / false).
    virtual TMethodAddress MethodAddress(const std::string& name);
    virtual bool SetPublishedField(const std::string& name, TComponent* component);

protected:
    void LoadDefinition(const TFormDefinition& definition);

    // Runs OnCreate; the end of construction, one of the places that catch and report errors.
    virtual void DoCreate();

    bool WidgetEvent(QObject* watched, QEvent* event) override;
    void ColorChanged() override;

private:
    bool FixedSize() const;
    void ApplyWindowFlags();
    void ApplyClientSize();
    void ApplyTabOrder();
    void FocusFirstTabStop();
    void RestoreWhenDrawnIfMaximised();
    // The window's icon from the program's resources, and the program's too while this is the
    // main form or there is none yet; a name with no resource changes nothing.
    void SetIcon(const std::string& resource);

    std::string caption_;
    int clientWidth_ = 0, clientHeight_ = 0;
    TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
    int borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TPosition position_ = TPosition::poDesigned;
    bool keyPreview_ = false;
    int pixelsPerInch_ = 96;
    int textHeight_ = 13;
    bool activatedOnce_ = false;
    bool restoreWhenDrawn_ = false;
};

} // namespace plat
