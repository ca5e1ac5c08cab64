// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/WaitScreen.h"

#include "platform/forms/Messages.h"
#include "platform/forms/TApplication.h"
#include "platform/system/FileSystemWait.h"

#include <QApplication>
#include <QInputDevice>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>
#include <thread>

using namespace plat;

namespace
{

class WaitScreenTest : public ::testing::Test
{
protected:
    WaitScreenTest() { FileSystemWait::SetHooks({&WaitScreen::Begin, &WaitScreen::End, true}); }
    ~WaitScreenTest() override
    {
        FileSystemWait::SetHooks({});
        Application->OnMessage = {};
    }

    // An operation that outlasts the grace, so that the GUI thread waits in its local loop.
    static void SlowOperation(const std::function<void()>& atItsEnd = [] {})
    {
        FileSystemWait::Run([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(6 * FileSystemWait::graceMilliseconds));
            atItsEnd();
        });
    }
};

} // namespace

// The program's posted messages wait for the end of the wait, and then come in the order they
// were posted, each once; the busy cursor shows only while the wait lasts.
TEST_F(WaitScreenTest, PostedMessagesAreHeldOverTheWaitAndComeAfterInOrder)
{
    std::vector<WPARAM> seen;
    Application->OnMessage = TMessageEvent([&](TMsg& msg, bool&) { seen.push_back(msg.wParam); });
    Application->PostMessage(TMsg{nullptr, WM_DROPFILES, 1, 0, 0, {}});
    Application->PostMessage(TMsg{nullptr, WM_DROPFILES, 2, 0, 0, {}});
    bool cursorDuring = false;
    std::size_t seenDuring = 99;
    SlowOperation([&] {
        seenDuring = seen.size();
        cursorDuring = QApplication::overrideCursor() != nullptr;
    });
    EXPECT_EQ(seenDuring, 0u) << "a message of the program was handled inside the wait";
    EXPECT_TRUE(cursorDuring);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(WaitScreen::Active());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2}));
}

// Keys given during the wait reach the window after it, in the order they were given.
TEST_F(WaitScreenTest, KeysGivenDuringTheWaitAreHandledAfterItInOrder)
{
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    QWindow* window = edit.windowHandle();
    // Qt makes its keyboard device on first use; made on the worker, it would belong to no one.
    ASSERT_NE(QInputDevice::primaryKeyboard(), nullptr);
    FileSystemWait::Run([window] {
        for (const auto& [key, text] :
             {std::pair{Qt::Key_A, "a"}, std::pair{Qt::Key_B, "b"}, std::pair{Qt::Key_C, "c"}})
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                    window, type, key, Qt::NoModifier, QString::fromLatin1(text));
        std::this_thread::sleep_for(std::chrono::milliseconds(6 * FileSystemWait::graceMilliseconds));
    });
    EXPECT_EQ(edit.text(), "") << "a key was handled inside the wait";
    QTRY_COMPARE(edit.text(), QString("abc"));
}

// A close request while the GUI thread waits ends the program at once, with exit code 0, the
// operation still running.
TEST_F(WaitScreenTest, ACloseRequestDuringTheWaitEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QWidget window;
            window.show();
            QMetaObject::invokeMethod(
                &window, [&] { window.close(); }, Qt::QueuedConnection);
            FileSystemWait::Run([] { std::this_thread::sleep_for(std::chrono::seconds(30)); });
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}
