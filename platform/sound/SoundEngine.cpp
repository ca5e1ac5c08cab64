// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/SoundEngine.h"

namespace plat
{

void SoundEngine::SetEventHook(EventHook hook)
{
    std::lock_guard lock(hookMutex_);
    hook_ = std::move(hook);
}

void SoundEngine::RunUntilQuit()
{
    Run();
    std::lock_guard lock(doneMutex_);
    done_ = true;
    doneChanged_.notify_all();
}

bool SoundEngine::WaitUntilDone(std::chrono::milliseconds limit)
{
    std::unique_lock lock(doneMutex_);
    return doneChanged_.wait_for(lock, limit, [this] { return done_; });
}

// Requests collapse: only the latest counts, so a play followed by a stop before the thread woke
// up is a stop, and a quit wins over everything. The file a request replaces is released after
// the mailbox is unlocked: closing its folder's handle may take the file system's time.
void SoundEngine::Post(Request request, std::optional<SoundFile> file)
{
    std::optional<SoundFile> releasedOutsideTheLock;
    {
        std::lock_guard lock(mailboxMutex_);
        if (request_ == Request::Quit)
            return;
        releasedOutsideTheLock = std::move(requested_);
        request_ = request;
        requested_ = std::move(file);
    }
    Wake();
}

SoundEngine::Request SoundEngine::TakeRequest(std::optional<SoundFile>& file)
{
    std::lock_guard lock(mailboxMutex_);
    const Request request = request_;
    file = std::move(requested_);
    requested_.reset();
    if (request_ != Request::Quit)
        request_ = Request::None;
    return request;
}

void SoundEngine::Report(Event event)
{
    std::lock_guard lock(hookMutex_);
    if (hook_)
        hook_(event);
}

} // namespace plat
