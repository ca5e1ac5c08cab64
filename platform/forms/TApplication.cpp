// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TApplication.h"

#include "platform/forms/ErrorBox.h"
#include "platform/forms/Exception.h"
#include "platform/forms/ResourceIcon.h"
#include "platform/forms/TForm.h"
#include "platform/forms/WaitScreen.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QIcon>
#include <QSocketNotifier>
#include <algorithm>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace plat
{

namespace
{

const QEvent::Type PostedMessageType = QEvent::Type(QEvent::registerEventType());

class PostedMessage : public QEvent
{
public:
    explicit PostedMessage(const TMsg& message) : QEvent(PostedMessageType), Message(message) {}
    PostedMessage* clone() const override { return new PostedMessage(*this); } // held over a wait
    TMsg Message;
};

// Receives the posted messages when Qt's loop takes them from its queue.
class MessageReceiver : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() != PostedMessageType)
            return QObject::event(event);
        Application->DeliverPosted(static_cast<PostedMessage*>(event)->Message);
        return true;
    }
};

int terminationPipe[2] = {-1, -1};

void OnTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(terminationPipe[1], &byte, 1);
}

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
    CatchTerminationSignals();
    endSignalled_ = false;
    if (!QApplication::instance())
        ownQApp_ = std::make_unique<QApplication>(argc, argv);
    ListenForTerminationSignals();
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
        terminated_ = false;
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
    terminated_ = true;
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

void TApplication::PostMessage(const TMsg& message)
{
    if (!receiver_)
        receiver_ = std::make_unique<MessageReceiver>();
    TMsg stamped = message;
    stamped.time = DWORD(QDateTime::currentMSecsSinceEpoch());
    const QPoint cursor = QCursor::pos();
    stamped.pt = TPoint{cursor.x(), cursor.y()};
    QCoreApplication::postEvent(receiver_.get(), new PostedMessage(stamped));
}

void TApplication::DeliverPosted(TMsg& message)
{
    bool handled = false;
    // Only the program's own loop calls the hook: a message that the error box's loop takes
    // while the box is up is dispatched without it.
    if (OnMessage && errorBoxesShown_ == 0) {
        try {
            OnMessage(message, handled);
        } catch (...) {
            HandleException(std::current_exception());
        }
    }
    // Dispatch: no window of the program handles a posted message, so nothing more happens.
}

void TApplication::HandleException(std::exception_ptr error) noexcept
{
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    try {
        ShowException(message);
    } catch (...) {
        // The report itself failed (out of memory); there is nowhere left to tell.
    }
}

void TApplication::ShowException(const std::string& message)
{
    const std::string text = ErrorBoxText(message);
    if (reportHook_)
        reportHook_(title_, text);
    else {
        ++errorBoxesShown_;
        struct Leave {
            int& count;
            ~Leave() { --count; }
        } leave{errorBoxesShown_};
        ShowErrorBox(title_, text);
    }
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

void TApplication::CatchTerminationSignals()
{
    if (terminationPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, terminationPipe) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

void TApplication::ListenForTerminationSignals()
{
    if (terminationPipe[0] < 0 || terminationNotifier_)
        return;
    terminationNotifier_ =
        new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(terminationNotifier_.data(), &QSocketNotifier::activated, terminationNotifier_.data(),
                     [this] {
                         char bytes[16];
                         while (::read(terminationPipe[0], bytes, sizeof bytes) > 0) {
                         }
                         EndOnSignal();
                     });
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
