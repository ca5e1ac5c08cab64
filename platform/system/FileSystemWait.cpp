// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/FileSystemWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace plat
{

namespace
{

// One thread that runs the operations, one at a time: the GUI thread hands over at most one, and
// waits for it. It lives as long as the process; a call the kernel holds for good holds only it.
class Worker
{
public:
    Worker()
    {
        std::thread([this] { Serve(); }).detach();
    }

    void Start(const std::function<void()>& job, QAbstractEventDispatcher* waiter)
    {
        const std::lock_guard lock(mutex_);
        job_ = &job;
        waiter_ = waiter;
        done_ = false;
        changed_.notify_all();
    }

    // Waits up to `grace` for the job; true when it has run.
    bool Finish(std::chrono::milliseconds grace)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, grace, [this] { return done_; });
    }

    bool Done()
    {
        const std::lock_guard lock(mutex_);
        return done_;
    }

private:
    void Serve()
    {
        onWorker = true;
        for (;;) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return job_ != nullptr; });
            const std::function<void()>* job = std::exchange(job_, nullptr);
            lock.unlock();
            (*job)();
            lock.lock();
            done_ = true;
            changed_.notify_all();
            // The GUI thread may be asleep in its event loop by now: wake it to see the end.
            if (waiter_)
                waiter_->wakeUp();
        }
    }

public:
    static thread_local bool onWorker;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* job_ = nullptr;
    QAbstractEventDispatcher* waiter_ = nullptr;
    bool done_ = true;
};

thread_local bool Worker::onWorker = false;

Worker& TheWorker()
{
    static Worker* worker = new Worker; // never destroyed: its thread may be held in the kernel
    return *worker;
}

FileSystemWait::Hooks installedHooks;
bool waiting = false;

} // namespace

void FileSystemWait::SetHooks(Hooks hooks)
{
    installedHooks = hooks;
}

bool FileSystemWait::Waiting()
{
    return waiting;
}

bool FileSystemWait::RunsDirectly()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return !application || QThread::currentThread() != application->thread() || Worker::onWorker || waiting;
}

void FileSystemWait::Hand(const std::function<void()>& job)
{
    Worker& worker = TheWorker();
    worker.Start(job, QAbstractEventDispatcher::instance());
    if (worker.Finish(std::chrono::milliseconds(graceMilliseconds)))
        return;
    waiting = true;
    if (installedHooks.begin)
        installedHooks.begin();
    // Not exec(): a request to leave every loop (QCoreApplication::exit) must not end this one
    // while the operation still runs; the program's own loop sees that request afterwards.
    QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents | QEventLoop::X11ExcludeTimers;
    if (!installedHooks.holdInput)
        flags |= QEventLoop::ExcludeUserInputEvents;
    QEventLoop loop;
    while (!worker.Done())
        loop.processEvents(flags);
    waiting = false;
    if (installedHooks.end)
        installedHooks.end();
}

} // namespace plat
