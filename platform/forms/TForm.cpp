// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TForm.h"

#include "platform/forms/AccessibleFactory.h"
#include "platform/forms/DisplayText.h"
#include "platform/forms/Exception.h"
#include "platform/forms/FixedWindowSize.h"
#include "platform/forms/ResourceIcon.h"
#include "platform/forms/ScaleRule.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TReader.h"
#include "platform/forms/TScreen.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace plat
{

TForm::TForm(TComponent* owner) : TWinControl(owner)
{
    InstallAccessibleFactory();
    SetColor(clBtnFace);
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_QuitOnClose, false); // the application decides when to end
    SetWidget(window);
    window->setFocusPolicy(Qt::NoFocus);
    ApplyWindowFlags();
}

TForm::~TForm()
{
    DestroyComponents();
    if (Application)
        Application->FormDestroyed(this);
}

void TForm::SetCaption(const std::string& caption)
{
    caption_ = caption;
    Widget()->setWindowTitle(ToDisplay(caption));
}

void TForm::SetClientWidth(int width)
{
    clientWidth_ = width;
    ApplyClientSize();
}

void TForm::SetClientHeight(int height)
{
    clientHeight_ = height;
    ApplyClientSize();
}

void TForm::SetBorderStyle(TBorderStyle style)
{
    borderStyle_ = style;
    ApplyClientSize();
    ApplyWindowFlags();
}

void TForm::SetBorderIcons(int icons)
{
    borderIcons_ = icons;
    ApplyWindowFlags();
}

bool TForm::FixedSize() const
{
    return borderStyle_ == TBorderStyle::bsSingle || borderStyle_ == TBorderStyle::bsDialog ||
           borderStyle_ == TBorderStyle::bsToolWindow;
}

void TForm::ApplyClientSize()
{
    QWidget* window = Widget();
    if (FixedSize()) {
        FixedWindowSize::Apply(*window, clientWidth_, clientHeight_);
    } else {
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window->resize(clientWidth_, clientHeight_);
    }
}

void TForm::ApplyWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (borderIcons_ & biSystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (borderIcons_ & biMinimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if ((borderIcons_ & biMaximize) && borderStyle_ == TBorderStyle::bsSizeable)
        flags |= Qt::WindowMaximizeButtonHint;
    const bool visible = Widget()->isVisible();
    Widget()->setWindowFlags(flags);
    if (visible)
        Widget()->show();
}

HWND TForm::Handle()
{
    Widget()->winId(); // creates the native window of the top-level widget
    return TWinControl::Handle();
}

void TForm::Show()
{
    Widget()->show();
    if (FixedSize())
        FixedWindowSize::Announce(*Widget());
    Widget()->raise();
    Widget()->activateWindow();
}

void TForm::Close()
{
    Widget()->close();
}

bool TForm::Showing() const
{
    return Widget()->isVisible();
}

std::vector<TWinControl*> TForm::TabStops() const
{
    std::vector<TWinControl*> stops;
    for (TControl* control : Controls()) {
        auto* windowed = dynamic_cast<TWinControl*>(control);
        if (windowed && windowed->TabStop() && windowed->Widget()->focusPolicy() != Qt::NoFocus)
            stops.push_back(windowed);
    }
    std::stable_sort(stops.begin(), stops.end(), [](const TWinControl* a, const TWinControl* b) {
        return a->TabOrder() < b->TabOrder();
    });
    return stops;
}

TWinControl* TForm::ActiveControl() const
{
    for (TControl* control : Controls()) {
        auto* windowed = dynamic_cast<TWinControl*>(control);
        if (windowed && windowed->Focused())
            return windowed;
    }
    return nullptr;
}

void TForm::ApplyTabOrder()
{
    const auto stops = TabStops();
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1]->Widget(), stops[i]->Widget());
}

void TForm::FocusFirstTabStop()
{
    if (ActiveControl())
        return;
    for (TWinControl* control : TabStops()) {
        if (control->CanFocus()) {
            control->Widget()->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

void TForm::LoadDefinition(const TFormDefinition& definition)
{
    BeginLoading();
    TReader reader(*this);
    reader.ReadForm(definition);
    ScaleToScreen(Screen->PixelsPerInch());
    for (TComponent* component : Components())
        component->Loaded();
    Loaded();
    ApplyTabOrder();
    DoCreate();
}

void TForm::ScaleToScreen(int screenPixelsPerInch)
{
    if (screenPixelsPerInch != pixelsPerInch_)
        Font().SetHeight(FontHeightForScreen(Font().Height(), screenPixelsPerInch, pixelsPerInch_));
    const int measured = Font().TextHeight();
    if (measured == textHeight_)
        return;
    SetClientWidth(MulDiv(clientWidth_, measured, textHeight_));
    SetClientHeight(MulDiv(clientHeight_, measured, textHeight_));
    for (TControl* control : Controls())
        control->ChangeScale(measured, textHeight_);
}

void TForm::DoCreate()
{
    if (!OnCreate)
        return;
    try {
        OnCreate(this);
    } catch (...) {
        Application->HandleException(std::current_exception());
    }
}

TMethodAddress TForm::MethodAddress(const std::string&)
{
    return std::monostate{};
}

bool TForm::SetPublishedField(const std::string&, TComponent*)
{
    return false;
}

bool TForm::WidgetEvent(QObject* watched, QEvent* event)
{
    if (watched == Widget()) {
        switch (event->type()) {
        case QEvent::Close:
            if (Application && Application->MainForm() == this)
                Application->MainFormClosed();
            return false;
        case QEvent::WindowStateChange:
            RestoreWhenDrawnIfMaximised();
            return false;
        case QEvent::Paint:
            if (std::exchange(restoreWhenDrawn_, false))
                FixedWindowSize::RestoreLater(*Widget());
            return false;
        case QEvent::WindowActivate:
            if (!activatedOnce_) {
                activatedOnce_ = true;
                FocusFirstTabStop();
            }
            return false;
        case QEvent::KeyPress: {
            // Keys a control leaves unhandled travel on to the window; only keys typed while the
            // window itself has the focus are the window's.
            QWidget* focus = QApplication::focusWidget();
            if (focus && focus != Widget())
                return false;
            break;
        }
        default:
            break;
        }
    }
    return TWinControl::WidgetEvent(watched, event);
}

// The user cannot maximise the window; the window system may do so all the same. The window is
// restored once it has been drawn maximised (see FixedWindowSize).
void TForm::RestoreWhenDrawnIfMaximised()
{
    restoreWhenDrawn_ = FixedSize() && FixedWindowSize::Maximised(*Widget());
    if (restoreWhenDrawn_)
        Widget()->update(); // a window system that keeps the size draws nothing of its own accord
}

void TForm::ColorChanged()
{
    if (!Widget())
        return;
    QPalette palette = Widget()->palette();
    palette.setColor(QPalette::Window, ToQColor(Color()));
    Widget()->setPalette(palette);
    Widget()->setAutoFillBackground(true);
}

namespace
{

TBorderStyle BorderStyleFromIdent(const std::string& ident)
{
    static const std::pair<const char*, TBorderStyle> table[] = {
        {"bsNone", TBorderStyle::bsNone},
        {"bsSingle", TBorderStyle::bsSingle},
        {"bsSizeable", TBorderStyle::bsSizeable},
        {"bsDialog", TBorderStyle::bsDialog},
        {"bsToolWindow", TBorderStyle::bsToolWindow},
        {"bsSizeToolWin", TBorderStyle::bsSizeToolWin}};
    for (const auto& [name, style] : table)
        if (ident == name)
            return style;
    throw Exception("Invalid property value: " + ident);
}

TPosition PositionFromIdent(const std::string& ident)
{
    static const std::pair<const char*, TPosition> table[] = {
        {"poDesigned", TPosition::poDesigned},
        {"poDefault", TPosition::poDefault},
        {"poDefaultPosOnly", TPosition::poDefaultPosOnly},
        {"poDefaultSizeOnly", TPosition::poDefaultSizeOnly},
        {"poScreenCenter", TPosition::poScreenCenter}};
    for (const auto& [name, position] : table)
        if (ident == name)
            return position;
    throw Exception("Invalid property value: " + ident);
}

} // namespace

bool TForm::ReadProperty(const std::string& name, const TValue& value, TReader& reader)
{
    if (name == "Caption") {
        SetCaption(TReader::String(value));
    } else if (name == "ClientWidth") {
        SetClientWidth(TReader::Int(value));
    } else if (name == "ClientHeight") {
        SetClientHeight(TReader::Int(value));
    } else if (name == "Left" || name == "Top") {
        // Stored for the designer; where the window opens is the window system's choice.
    } else if (name == "BorderStyle") {
        SetBorderStyle(BorderStyleFromIdent(TReader::Ident(value)));
    } else if (name == "BorderIcons") {
        const TSetValue& set = TReader::Set(value);
        SetBorderIcons((set.Contains("biSystemMenu") ? biSystemMenu : 0) |
                       (set.Contains("biMinimize") ? biMinimize : 0) |
                       (set.Contains("biMaximize") ? biMaximize : 0) | (set.Contains("biHelp") ? biHelp : 0));
    } else if (name == "Position") {
        position_ = PositionFromIdent(TReader::Ident(value));
    } else if (name == "KeyPreview") {
        keyPreview_ = TReader::Bool(value);
    } else if (name == "OldCreateOrder") {
        // OnCreate always runs at the end of construction, before the window is shown.
        TReader::Bool(value);
    } else if (name == "PixelsPerInch") {
        pixelsPerInch_ = TReader::Int(value);
    } else if (name == "TextHeight") {
        textHeight_ = TReader::Int(value);
    } else if (name == "Icon") {
        const QIcon icon = ResourceIcon(QString::fromStdString(TReader::Ident(value)));
        if (!icon.isNull()) {
            Widget()->setWindowIcon(icon);
            if (Application && (!Application->MainForm() || Application->MainForm() == this))
                QApplication::setWindowIcon(icon);
        }
    } else if (name == "OnCreate") {
        OnCreate = reader.NotifyEvent(value);
    } else {
        return TWinControl::ReadProperty(name, value, reader);
    }
    return true;
}

} // namespace plat
