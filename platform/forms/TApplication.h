// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/TMethod.h"
#include "platform/forms/TMsg.h"

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

class QApplication;
class QObject;

namespace plat
{

class TForm;

// The application object: title, main window, message loop, message hook and error reporting.
//
// Errors are caught at three places only, and reported in the error box: the processing of a
// window message (ProcessMessage, used by every entry point where Qt calls into a component), the
// end of a form's construction (OnCreate) and the message hook. Everything else propagates.
//
// Messages posted with PostMessage travel through Qt's event queue; when the loop takes one, the
// hook (OnMessage) sees it with Handled preset to false, then it is dispatched, where nothing of
// the program handles it. The quit request and messages sent straight to a window never pass the
// hook.
class TApplication
{
public:
    TApplication();
    ~TApplication();

    // Brings the window system up (creates the QApplication unless one exists). From here on,
    // SIGTERM and SIGHUP end the program with exit code 0, whenever they come: once the main
    // window exists they close it; before that (an error box while the main window is being
    // created, say) they end every loop and Run shows no window.
    void Initialize(int& argc, char** argv);

    // Caption of every error box and the name of the task-bar entry.
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);

    // The name of the program's desktop entry, without ".desktop": the window system matches the
    // windows to the entry by it (the Wayland app id), for their icon and grouping. Set before
    // the main window is created, as a Wayland window takes it when it is made.
    void SetDesktopFileName(const std::string& name);

    TForm* MainForm() const { return mainForm_; }

    // Creates a form; `reference` is filled before the form's construction begins, so code that
    // runs during construction reaches the form through it. The first form becomes the main one.
    template <class F> void CreateForm(F*& reference);

    // Shows the main window and runs the message loop until termination; then destroys the forms
    // and the window system that Initialize brought up.
    void Run();

    // Places a quit request in the queue, behind the messages already there.
    void Terminate();

    // The message hook: one slot, called for every message the loop takes from the queue.
    TMessageEvent OnMessage;

    // Posts a message to the queue (the platform's PostMessage).
    void PostMessage(const TMsg& message);

    // Runs `work` as the processing of one window message: an error that escapes it is reported
    // and processing returns normally. Qt never sees an exception.
    template <class F> void ProcessMessage(F&& work) noexcept
    {
        try {
            work();
        } catch (...) {
            HandleException(std::current_exception());
        }
    }

    // Reports the error in the error box (or to the report hook when one is set).
    void HandleException(std::exception_ptr error) noexcept;
    void ShowException(const std::string& message);

    // Test seam: receives (caption, text) of each report instead of the real box.
    using ReportHook = std::function<void(const std::string& caption, const std::string& text)>;
    void SetReportHook(ReportHook hook) { reportHook_ = std::move(hook); }

    // Marks that the main form's close request ends the program.
    void MainFormClosed();

    // The message loop took a posted message: call the hook, then dispatch.
    void DeliverPosted(TMsg& message);

    void FormCreated(TForm* form);
    void FormDestroyed(TForm* form);

private:
    void EndOnSignal();
    void DestroyForms();

    std::string title_;
    TForm* mainForm_ = nullptr;
    std::vector<TForm*> forms_;
    std::unique_ptr<QApplication> ownQApp_;
    std::unique_ptr<QObject> receiver_;
    ReportHook reportHook_;
    bool endSignalled_ = false;
    int errorBoxesShown_ = 0;
    bool inMainLoop_ = false;
};

extern TApplication* Application;

template <class F> void TApplication::CreateForm(F*& reference)
{
    void* storage = ::operator new(sizeof(F));
    reference = static_cast<F*>(storage);
    try {
        new (storage) F(nullptr);
    } catch (...) {
        reference = nullptr;
        ::operator delete(storage);
        throw;
    }
    FormCreated(reference);
}

} // namespace plat
