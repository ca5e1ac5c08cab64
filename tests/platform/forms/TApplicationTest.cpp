// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TApplication.h"

#include "platform/forms/EInOutError.h"
#include "platform/forms/Messages.h"
#include "support/ReportCapture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace plat;

namespace
{

// Records what the hook sees; entries at the same position in both vectors belong to the same
// message.
struct HookLog {
    std::vector<UINT> messages;
    std::vector<bool> handledOnEntry;
};

class TApplicationTest : public ::testing::Test
{
protected:
    // Application outlives each test, while the hooks assigned to it capture locals of the test
    // body by reference. Clearing the hook keeps a later message from calling into variables that
    // are gone.
    ~TApplicationTest() override { Application->OnMessage = {}; }

    // Delivers what has been posted so far without starting an event loop.
    void Flush() { QCoreApplication::sendPostedEvents(); }

    ReportCapture reports;
};

} // namespace

TEST_F(TApplicationTest, ProcessMessageReportsEveryKindOfErrorAndReturns)
{
    Application->SetTitle("Tonkaro");
    int after = 0;
    Application->ProcessMessage([] { throw EInOutError(3); });
    Application->ProcessMessage([] { throw std::out_of_range("vector index"); });
    Application->ProcessMessage([&] { ++after; });
    EXPECT_EQ(after, 1);
    // Stops the test here if the count is wrong, because the next lines index into the vector.
    ASSERT_EQ(reports.Reports.size(), 2u);
    EXPECT_EQ(reports.Reports[0].caption, "Tonkaro");
    EXPECT_EQ(reports.Reports[0].text, "Invalid filename.");
    EXPECT_EQ(reports.Reports[1].text, "vector index.");
}

TEST_F(TApplicationTest, TheHookSeesEachPostedMessageInOrderWithHandledFalse)
{
    HookLog log;
    Application->OnMessage = TMessageEvent([&](TMsg& msg, bool& handled) {
        log.messages.push_back(msg.message);
        log.handledOnEntry.push_back(handled);
        handled = true; // must not leak into the next message
    });
    PostMessageA(nullptr, WM_DROPFILES, 7, 0);
    PostMessageA(nullptr, 0x0400, 0, 0);
    EXPECT_TRUE(log.messages.empty()) << "posted, not sent";
    Flush();
    EXPECT_EQ(log.messages, (std::vector<UINT>{WM_DROPFILES, 0x0400}));
    EXPECT_EQ(log.handledOnEntry, (std::vector<bool>{false, false}));
}

TEST_F(TApplicationTest, AnErrorInTheHookIsReportedAndTheLoopGoesOn)
{
    std::vector<WPARAM> seen;
    Application->OnMessage = TMessageEvent([&](TMsg& msg, bool&) {
        // Recorded before the throw, so both messages show up in the list although the first ends
        // in an error.
        seen.push_back(msg.wParam);
        if (msg.wParam == 1)
            throw EInOutError(2);
    });
    PostMessageA(nullptr, WM_DROPFILES, 1, 0);
    PostMessageA(nullptr, WM_DROPFILES, 2, 0);
    Flush();
    EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2}));
    EXPECT_EQ(reports.Texts(), std::vector<std::string>{"File not found."});
}

TEST_F(TApplicationTest, TerminateEndsTheLoopAfterTheMessagesQueuedAheadAndNeverPassesTheHook)
{
    std::vector<UINT> seen;
    Application->OnMessage = TMessageEvent([&](TMsg& msg, bool&) { seen.push_back(msg.message); });
    PostMessageA(nullptr, 0x0401, 0, 0);
    // Called before the loop starts, so the request has to wait in the queue behind 0x0401.
    Application->Terminate();
    // If the loop did not end by itself, this would end it with 1 after five seconds, and the
    // check for 0 would fail rather than hang.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(seen, std::vector<UINT>{0x0401});
}

TEST_F(TApplicationTest, AMessageTakenByTheErrorBoxLoopIsDispatchedWithoutTheHook)
{
    std::vector<WPARAM> seen;
    Application->OnMessage = TMessageEvent([&](TMsg& msg, bool&) { seen.push_back(msg.wParam); });
    Application->SetReportHook(nullptr); // the real box, with its own loop
    // ShowException blocks, so the message is posted from a timer that fires inside the box's
    // loop. The inner timer closes the box 50 ms later, which leaves time for the message to be
    // dispatched there.
    QTimer::singleShot(0, [] {
        PostMessageA(nullptr, WM_DROPFILES, 1, 0);
        QTimer::singleShot(50, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
    });
    Application->ShowException("shown while a drop arrives");
    // Posted once the box is closed, this one goes through the hook again. The list then holds 2
    // but not 1.
    PostMessageA(nullptr, WM_DROPFILES, 2, 0);
    Flush();
    EXPECT_EQ(seen, std::vector<WPARAM>{2});
}

TEST_F(TApplicationTest, ErrorReportCarriesTheTitleAndTheTextOfAnyKindOfError)
{
    Application->SetTitle("Tonkaro");
    Application->HandleException(std::make_exception_ptr(EInOutError(5)));
    Application->HandleException(std::make_exception_ptr(std::runtime_error("library failure")));
    // An int carries no message, so the report falls back to a fixed text.
    Application->HandleException(std::make_exception_ptr(42));
    ASSERT_EQ(reports.Reports.size(), 3u);
    EXPECT_EQ(reports.Reports[0].caption, "Tonkaro");
    EXPECT_EQ(reports.Reports[0].text, "File access denied.");
    EXPECT_EQ(reports.Reports[1].text, "library failure.");
    EXPECT_EQ(reports.Reports[2].text, "Unknown error.");
}
