// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TerminationSignals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace plat
{

namespace
{

// Carries signals into Qt's event loop over a socket pair kept in file-wide state: the handler
// writes to end 1 and a notifier watches end 0. Catch has to succeed first, since Listen drops its
// callback while end 0 is still -1. The QPointer turns null when the application object deletes
// the notifier, its child.
int terminationPipe[2] = {-1, -1};
QPointer<QSocketNotifier> terminationNotifier;

void OnTerminationSignal(int)
{
    // POSIX permits write in a signal handler. If the socket is full the byte is lost, but those
    // already waiting still wake the loop.
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(terminationPipe[1], &byte, 1);
}

} // namespace

void TerminationSignals::Catch()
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

void TerminationSignals::Listen(std::function<void()> onSignal)
{
    if (terminationPipe[0] < 0 || terminationNotifier)
        return;
    terminationNotifier =
        new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(terminationNotifier.data(), &QSocketNotifier::activated, terminationNotifier.data(),
                     [onSignal = std::move(onSignal)] {
                         // Leftover bytes would fire the notifier again, so all are drained;
                         // SOCK_NONBLOCK makes the last read fail instead of hanging.
                         char bytes[16];
                         while (::read(terminationPipe[0], bytes, sizeof bytes) > 0) {
                         }
                         onSignal();
                     });
}

} // namespace plat
