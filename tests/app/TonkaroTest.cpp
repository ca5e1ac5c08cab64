// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Tonkaro.h"

#include "app/TonkaroMain.h"
#include "platform/forms/TApplication.h"

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

using namespace plat;

namespace
{

// Runs the whole program body inside the test process and checks that it returns 0 however it is
// ended. RunProgram queues a zero-delay timer before it calls Tonkaro, so the callback fires from
// the event loop, copies what the main window shows into a Seen and then ends the program. The
// second test ends the program while the start-up error box is open, so it polls for the box with
// a repeating timer. Both set a watchdog that exits the loop with 99, which turns a hang into a
// failed comparison with 0.
struct Seen {
    bool visible = false;
    QString title;
    QString desktopFileName;
    std::string path;
};

// Runs the program body in this process; `end` closes it from inside the loop.
int RunProgram(Seen& seen, std::function<void()> end)
{
    // The callback fires while Tonkaro is still running below, so the caller's Seen outlives it.
    // With no MainForm the window fields stay false and empty, and the checks on them fail.
    QTimer::singleShot(0, [&seen, end] {
        seen.visible = MainForm && MainForm->Showing();
        seen.title = MainForm ? MainForm->Widget()->windowTitle() : QString();
        seen.desktopFileName = QGuiApplication::desktopFileName();
        seen.path = MainForm ? MainForm->PathEdit->Text() : std::string();
        end();
    });
    // Being local, the watchdog dies when this function returns and cannot fire into the next run.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(5000);
    char name[] = "tonkaro";
    char* argv[] = {name, nullptr};
    return Tonkaro(1, argv);
}

} // namespace

TEST(TonkaroTest, EndsWithExitCodeZeroWhicheverWayTheWindowIsClosed)
{
    const struct {
        const char* way;
        std::function<void()> end;
    } ways[] = {
        {"close request", [] { MainForm->Widget()->close(); }},
        {"SIGTERM (session end)", [] { std::raise(SIGTERM); }},
        {"SIGHUP", [] { std::raise(SIGHUP); }},
    };
    for (const auto& way : ways) {
        // A fresh Seen for each pass keeps values from an earlier run from satisfying the checks.
        Seen seen;
        EXPECT_EQ(RunProgram(seen, way.end), 0) << way.way;
        EXPECT_TRUE(seen.visible) << way.way;
        EXPECT_EQ(seen.title, "Tonkaro");
        EXPECT_EQ(seen.path, "C:\\");
        EXPECT_EQ(seen.desktopFileName, "org.tonkaro.Tonkaro") << "the desktop entry the window belongs to";
        EXPECT_EQ(Application->Title(), "Tonkaro");
        EXPECT_EQ(QAccessible::queryAccessibleInterface(qApp)->text(QAccessible::Name), "Tonkaro")
            << "a screen reader names the program by its title";
        EXPECT_EQ(Application->MainForm(), nullptr) << "the window is destroyed at the end";
    }
}

// A missing file on the command line shows the error box while the main window is being created;
// a request to end the session then ends the program at once, with no main window shown.
TEST(TonkaroTest, EndsWithExitCodeZeroOnASignalWhileTheStartUpErrorBoxIsUp)
{
    QTemporaryDir folder;
    std::string missing = folder.path().toStdString() + "/missing.wav";
    char name[] = "tonkaro";
    char* argv[] = {name, missing.data(), nullptr};
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        QString boxText;
        QTimer whenTheBoxIsUp;
        // Polls every 10 ms until a message box is the active modal widget. Once boxText is
        // filled, later ticks return early, so the signal is raised once per pass.
        QObject::connect(&whenTheBoxIsUp, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !boxText.isEmpty())
                return;
            boxText = box->text();
            std::raise(signal);
        });
        whenTheBoxIsUp.start(10);
        bool stillRunning = false;
        QTimer watchdog;
        QObject::connect(&watchdog, &QTimer::timeout, [&stillRunning] {
            stillRunning = true;
            QCoreApplication::exit(99);
        });
        watchdog.start(5000);
        EXPECT_EQ(Tonkaro(2, argv), 0);
        EXPECT_EQ(boxText, "File not found.");
        EXPECT_FALSE(stillRunning) << "the main window ran its loop after the signal";
        EXPECT_EQ(Application->MainForm(), nullptr);
    }
}
