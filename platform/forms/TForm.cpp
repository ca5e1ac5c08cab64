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
#include "platform/forms/TProperties.h"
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

// Runs a top-level Qt window whose size, frame, colour and icon follow stored settings.
// LoadDefinition drives the start: the reader applies the settings through ReadProperty, then the
// form is scaled, its components finish loading, the tab order is set and OnCreate runs. The
// setters for size and frame store their value and then reapply everything that depends on it,
// through ApplyClientSize and ApplyWindowFlags. Later the window's events arrive in WidgetEvent,
// which reports the closing of the main form, gives the first focus and undoes an unwanted
// maximise.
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
    // The components go while the form's own members still exist; after this body those are
    // destroyed.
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
    // Both steps depend on the style: the first chooses between a locked and a free size, the
    // second whether a maximise button may appear.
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
        // Limits left by an earlier fixed style would clamp the resize, so they are lifted first.
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window->resize(clientWidth_, clientHeight_);
    }
}

void TForm::ApplyWindowFlags()
{
    // CustomizeWindowHint turns off Qt's default buttons, leaving those added below. With all
    // icons set, a bsDialog window gets the system menu, close and minimise, but no maximise.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (borderIcons_ & biSystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (borderIcons_ & biMinimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if ((borderIcons_ & biMaximize) && borderStyle_ == TBorderStyle::bsSizeable)
        flags |= Qt::WindowMaximizeButtonHint;
    // setWindowFlags() hides a visible window, so its state is read beforehand and the window
    // shown again afterwards.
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
    // show() changes nothing on a window that is already visible; these two calls bring it to the
    // front.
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
        // Controls without TWinControl behind them, such as TLabel, fail the cast and are left
        // out.
        auto* windowed = dynamic_cast<TWinControl*>(control);
        if (windowed && windowed->TabStop() && windowed->Widget()->focusPolicy() != Qt::NoFocus)
            stops.push_back(windowed);
    }
    // The sort is stable, so controls with equal TabOrder keep their order in Controls().
    std::stable_sort(stops.begin(), stops.end(), [](const TWinControl* a, const TWinControl* b) {
        return a->TabOrder() < b->TabOrder();
    });
    return stops;
}

TWinControl* TForm::ActiveControl() const
{
    // The result is null when the focus is in another window or on the form's own widget.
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
    // Neighbours are linked in pairs: for stops a, b, c first a to b, then b to c. With fewer than
    // two stops there is nothing to link.
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1]->Widget(), stops[i]->Widget());
}

void TForm::FocusFirstTabStop()
{
    // A focus that is already set, for instance by OnCreate, is kept.
    if (ActiveControl())
        return;
    for (TWinControl* control : TabStops()) {
        if (control->CanFocus()) {
            // This reason is not one on which QLineEdit selects its text, so an edit field focused
            // here keeps its caret.
            control->Widget()->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

// Call this from the constructor of the class that overrides MethodAddress and SetPublishedField,
// or later; in a base constructor the virtual calls would still reach the empty versions below.
void TForm::LoadDefinition(const TFormDefinition& definition)
{
    BeginLoading();
    TReader reader(*this);
    reader.ReadForm(definition);
    // Scaling needs PixelsPerInch and TextHeight from the definition, so it follows the reading.
    // It precedes Loaded(), where a label fits itself to its text and so must already have its
    // final font.
    ScaleToScreen(Screen->PixelsPerInch());
    for (TComponent* component : Components())
        component->Loaded();
    Loaded();
    ApplyTabOrder();
    DoCreate();
}

void TForm::ScaleToScreen(int screenPixelsPerInch)
{
    // The font changes first because the text height measured next has to be that of the new font.
    if (screenPixelsPerInch != pixelsPerInch_)
        Font().SetHeight(FontHeightForScreen(Font().Height(), screenPixelsPerInch, pixelsPerInch_));
    const int measured = Font().TextHeight();
    // This is checked even at the designed resolution, since a substitute face may be taller or
    // shorter than the designed one.
    if (measured == textHeight_)
        return;
    // With a designed text height of 13 and a measured 26, a client width of 260 becomes 520. The
    // designed values are not updated, so a second call would scale from the original ratio again;
    // call this once per load.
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
            // Returning false lets Qt carry on with the event, so the window does close.
            return false;
        case QEvent::WindowStateChange:
            RestoreWhenDrawnIfMaximised();
            return false;
        case QEvent::Paint:
            // The flag is cleared as it is read, so one maximise leads to one restore and later
            // paints do nothing.
            if (std::exchange(restoreWhenDrawn_, false))
                FixedWindowSize::RestoreLater(*Widget());
            return false;
        case QEvent::WindowActivate:
            // Only the first activation chooses a control; afterwards the focus stays where the
            // user left it.
            if (!activatedOnce_) {
                activatedOnce_ = true;
                FocusFirstTabStop();
            }
            return false;
        case QEvent::KeyPress: {
            // Keys a control leaves unhandled travel on to the window; only keys typed while the
            // window itself has the focus are the window's.
            QWidget* focus = QApplication::focusWidget();
            // With no focus widget at all, the key counts as the window's own.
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
    // The flag is assigned anew on each state change, so a window that leaves the maximised state
    // before it is drawn is no longer due for a restore.
    restoreWhenDrawn_ = FixedSize() && FixedWindowSize::Maximised(*Widget());
    if (restoreWhenDrawn_)
        Widget()->update(); // a window system that keeps the size draws nothing of its own accord
}

void TForm::SetIcon(const std::string& resource)
{
    const QIcon icon = ResourceIcon(QString::fromStdString(resource));
    if (icon.isNull())
        return;
    Widget()->setWindowIcon(icon);
    if (Application && (!Application->MainForm() || Application->MainForm() == this))
        QApplication::setWindowIcon(icon);
}

void TForm::ColorChanged()
{
    // The constructor sets the colour before the widget exists.
    if (!Widget())
        return;
    QPalette palette = Widget()->palette();
    palette.setColor(QPalette::Window, ToQColor(Color()));
    Widget()->setPalette(palette);
    Widget()->setAutoFillBackground(true);
}

bool TForm::ReadProperty(const std::string& name, const TValue& value, TReader& reader)
{
    using P = TProperties<TForm>;
    static const P properties{
        P::String<&TForm::SetCaption>("Caption"),
        P::Int<&TForm::SetClientWidth>("ClientWidth"),
        P::Int<&TForm::SetClientHeight>("ClientHeight"),
        // Stored for the designer; where the window opens is the window system's choice.
        {"Left", [](TForm&, const TValue&, TReader&) {}},
        {"Top", [](TForm&, const TValue&, TReader&) {}},
        {"BorderStyle",
         [](TForm& form, const TValue& value, TReader&) {
             // Each setter reapplies the whole size or all the flags, so the definition may list
             // size, style and icons in any order.
             form.SetBorderStyle(
                 TReader::Enum<TBorderStyle>(value, {{"bsNone", TBorderStyle::bsNone},
                                                     {"bsSingle", TBorderStyle::bsSingle},
                                                     {"bsSizeable", TBorderStyle::bsSizeable},
                                                     {"bsDialog", TBorderStyle::bsDialog},
                                                     {"bsToolWindow", TBorderStyle::bsToolWindow},
                                                     {"bsSizeToolWin", TBorderStyle::bsSizeToolWin}}));
         }},
        {"BorderIcons",
         [](TForm& form, const TValue& value, TReader&) {
             // The names combine into one mask: [biSystemMenu, biMinimize] gives 1 + 2 = 3.
             form.SetBorderIcons(TReader::Bits(value, {{"biSystemMenu", biSystemMenu},
                                                       {"biMinimize", biMinimize},
                                                       {"biMaximize", biMaximize},
                                                       {"biHelp", biHelp}}));
         }},
        {"Position",
         [](TForm& form, const TValue& value, TReader&) {
             // The value is only stored; setting it does not move the window.
             form.position_ =
                 TReader::Enum<TPosition>(value, {{"poDesigned", TPosition::poDesigned},
                                                  {"poDefault", TPosition::poDefault},
                                                  {"poDefaultPosOnly", TPosition::poDefaultPosOnly},
                                                  {"poDefaultSizeOnly", TPosition::poDefaultSizeOnly},
                                                  {"poScreenCenter", TPosition::poScreenCenter}});
         }},
        {"KeyPreview",
         [](TForm& form, const TValue& value, TReader&) { form.keyPreview_ = TReader::Bool(value); }},
        // OnCreate always runs at the end of construction, before the window is shown.
        {"OldCreateOrder", [](TForm&, const TValue& value, TReader&) { TReader::Bool(value); }},
        {"PixelsPerInch",
         [](TForm& form, const TValue& value, TReader&) { form.pixelsPerInch_ = TReader::Int(value); }},
        {"TextHeight",
         [](TForm& form, const TValue& value, TReader&) { form.textHeight_ = TReader::Int(value); }},
        {"Icon", [](TForm& form, const TValue& value, TReader&) { form.SetIcon(TReader::Ident(value)); }},
        P::Event<&TForm::OnCreate>("OnCreate"),
    };
    // The form's own table comes first, so its entry wins over a base property of the same name.
    return properties.Read(*this, name, value, reader) || TWinControl::ReadProperty(name, value, reader);
}

} // namespace plat
