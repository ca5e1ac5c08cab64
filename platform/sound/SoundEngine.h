// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/SoundFile.h"
#include "platform/sound/SoundOutput.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace plat
{

// The thread side of an output that serves its requests on a thread of its own (see EngineOutput):
// the mailbox the requesting threads post to, the hook its reports go to, and the end of its run.
// A request only swaps what is in the mailbox under a mutex and wakes the engine's loop, so the
// requesting thread never waits for the loop, the server or a file.
class SoundEngine
{
public:
    using Event = SoundOutput::Event;
    using EventHook = SoundOutput::EventHook;

    virtual ~SoundEngine() = default;
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // False when the engine could not set up its loop: the output then drops every request.
    virtual bool Usable() const = 0;

    void PostPlay(SoundFile file) { Post(Request::Play, std::move(file)); }
    void PostStop() { Post(Request::Stop, std::nullopt); }
    void PostQuit() { Post(Request::Quit, std::nullopt); }
    void SetEventHook(EventHook hook);

    // Runs the loop on the calling thread until a quit is taken, then says it is done.
    void RunUntilQuit();
    bool WaitUntilDone(std::chrono::milliseconds limit);

protected:
    enum class Request { None, Play, Stop, Quit };

    SoundEngine() = default;

    // The latest request, and its file; a quit stays in the mailbox, so that nothing follows it.
    Request TakeRequest(std::optional<SoundFile>& file);
    void Report(Event event);

private:
    // Wakes the engine's loop, from any thread; the loop then takes the request.
    virtual void Wake() = 0;
    // The loop, on the engine's thread, until a quit was taken; and what is let go after it.
    virtual void Run() = 0;

    void Post(Request request, std::optional<SoundFile> file);

    std::mutex mailboxMutex_;
    Request request_ = Request::None;
    std::optional<SoundFile> requested_;
    std::mutex hookMutex_;
    EventHook hook_;
    std::mutex doneMutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
};

} // namespace plat
