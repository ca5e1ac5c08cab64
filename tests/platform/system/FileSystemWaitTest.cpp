// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/FileSystemWait.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace plat;

namespace
{

int begins = 0;
int ends = 0;

class FileSystemWaitTest : public ::testing::Test
{
protected:
    FileSystemWaitTest()
    {
        begins = ends = 0;
        FileSystemWait::SetHooks({[] { ++begins; }, [] { ++ends; }});
    }
    ~FileSystemWaitTest() override { FileSystemWait::SetHooks({}); }
};

void Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

// An operation that outlasts the grace runs off the GUI thread while the GUI thread's events go
// on; the caller gets its result and last-error code as from a plain call. Timers wait.
TEST_F(FileSystemWaitTest, ASlowOperationLeavesTheEventLoopRunningAndReturnsItsResult)
{
    std::atomic<bool> postedRan = false;
    std::atomic<bool> timerFired = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { postedRan = true; }, Qt::QueuedConnection);
    QTimer::singleShot(1, QCoreApplication::instance(), [&] { timerFired = true; });
    const std::thread::id gui = std::this_thread::get_id();
    bool ranElsewhere = false;
    bool postedRanBeforeTheEnd = false;
    bool timerFiredBeforeTheEnd = true;
    SetLastError(0);
    const int result = FileSystemWait::Run([&] {
        ranElsewhere = std::this_thread::get_id() != gui;
        Sleep(5 * FileSystemWait::graceMilliseconds);
        postedRanBeforeTheEnd = postedRan;
        timerFiredBeforeTheEnd = timerFired;
        SetLastError(ERROR_ACCESS_DENIED);
        return 42;
    });
    EXPECT_EQ(result, 42);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(ranElsewhere);
    EXPECT_TRUE(postedRanBeforeTheEnd) << "the GUI thread's events wait for the operation";
    EXPECT_FALSE(timerFiredBeforeTheEnd) << "a timer fired inside the wait";
    EXPECT_FALSE(FileSystemWait::Waiting());
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    QTRY_VERIFY(timerFired); // and afterwards it does
}

// A quick operation ends within the grace: no loop, no hooks, nothing of the queue runs.
TEST_F(FileSystemWaitTest, AQuickOperationRunsNoLoop)
{
    bool postedRan = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { postedRan = true; }, Qt::QueuedConnection);
    EXPECT_EQ(FileSystemWait::Run([] { return std::string("done"); }), "done");
    EXPECT_FALSE(postedRan);
    EXPECT_EQ(begins, 0);
    QCoreApplication::sendPostedEvents();
}

// An exception of the operation reaches the caller, after a wait or not; an operation inside an
// operation runs where the outer one runs.
TEST_F(FileSystemWaitTest, ExceptionsAndNestedOperationsComeBackToTheCaller)
{
    for (const int delay : {0, 3 * FileSystemWait::graceMilliseconds}) {
        EXPECT_THROW(FileSystemWait::Run([delay] {
                         Sleep(delay);
                         throw std::runtime_error("gone");
                     }),
                     std::runtime_error)
            << "after " << delay << " ms";
    }
    std::thread::id outer, inner;
    FileSystemWait::Run([&] {
        outer = std::this_thread::get_id();
        FileSystemWait::Run([&] { inner = std::this_thread::get_id(); });
    });
    EXPECT_EQ(inner, outer);
    EXPECT_NE(outer, std::this_thread::get_id());
}

// Off the GUI thread the operation runs where it is called.
TEST_F(FileSystemWaitTest, OtherThreadsRunTheOperationThemselves)
{
    std::thread::id caller, ran;
    std::thread([&] {
        caller = std::this_thread::get_id();
        FileSystemWait::Run([&] { ran = std::this_thread::get_id(); });
    }).join();
    EXPECT_EQ(ran, caller);
}
