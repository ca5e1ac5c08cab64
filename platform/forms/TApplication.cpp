// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TApplication.h"

#include "platform/forms/ResourceIcon.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TerminationSignals.h"
#include "platform/forms/WaitScreen.h"

#include <QApplication>
#include <QIcon>
#include <algorithm>

namespace plat
{

namespace
{

TApplication theApplication;

} // namespace

TApplication* Application = &theApplication;

TApplication::TApplication() = default;

TApplication::~TApplication()
{
    // When the display goes away (the X server or the compositor ended), Qt leaves through exit()
    // from inside the running loop, the main one or an error box's: the loop and the windows are
    // still on the stack, and destroying the Qt application under them crashes. The process is
    // ending, and its memory with it: the objects are left to it as they are.
    if (inMainLoop_ || errorBoxesShown_ > 0) {
        (void)receiver_.release();
        (void)ownQApp_.release();
    }
}

void TApplication::Initialize(int& argc, char** argv)
{
    // Caught before Qt starts, so that a signal while it connects to the display waits for the
    // first loop, be it the main one or an error box's.
    TerminationSignals::Catch();
    endSignalled_ = false;
    if (!QApplication::instance())
        ownQApp_ = std::make_unique<QApplication>(argc, argv);
    TerminationSignals::Listen([this] { EndOnSignal(); });
    QApplication::setQuitOnLastWindowClosed(false);
    if (const QIcon icon = ResourceIcon("MAINICON"); !icon.isNull())
        QApplication::setWindowIcon(icon);
}

void TApplication::SetTitle(const std::string& title)
{
    title_ = title;
    QGuiApplication::setApplicationDisplayName(QString::fromStdString(title));
}

void TApplication::SetDesktopFileName(const std::string& name)
{
    QGuiApplication::setDesktopFileName(QString::fromStdString(name));
}

void TApplication::Run()
{
    if (mainForm_) {
        // Ended by a signal before it showed, the window never shows; the loop still runs, to end
        // at once, as Qt keeps the request to leave every loop until its main loop has run.
        if (endSignalled_)
            Terminate();
        else
            mainForm_->Show();
        inMainLoop_ = true;
        QApplication::exec();
        inMainLoop_ = false;
    }
    DestroyForms();
    receiver_.reset();
    ownQApp_.reset();
}

void TApplication::Terminate()
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void TApplication::MainFormClosed()
{
    Terminate();
}

void TApplication::FormCreated(TForm* form)
{
    forms_.push_back(form);
    if (!mainForm_)
        mainForm_ = form;
}

void TApplication::FormDestroyed(TForm* form)
{
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    if (mainForm_ == form)
        mainForm_ = nullptr;
}

void TApplication::DestroyForms()
{
    while (!forms_.empty())
        delete forms_.back(); // unregisters itself
}

// A request to end the session closes the main window like the close button does, so the program
// ends the ordinary way, with exit code 0. Without a main window yet, the loops end (an error box's
// among them) and Run shows none.
void TApplication::EndOnSignal()
{
    if (WaitScreen::Active())
        WaitScreen::EndProgram(); // a wait for the file system is not to be waited out
    endSignalled_ = true;
    if (mainForm_)
        mainForm_->Close();
    else
        Terminate();
}

} // namespace plat
