// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/system/LastError.h"

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace plat
{

// Runs the file-system operations of the GUI thread so that a file system that stops answering (a
// network share whose server is gone) does not hold the window. The operation runs on a worker
// thread while the GUI thread waits for it: a short grace first, so that a quick operation costs
// no more than the hand-over, then a local event loop that keeps painting and answering the
// window manager but takes no user input and fires no timer (kept for after the wait: by Qt, or by
// the hooks).
// The caller sees a plain synchronous call: the result, the last-error code and any exception
// come back on its own thread, and nothing else of the program runs before it returns.
//
// What the window shows and holds during the wait (a busy cursor, the program's posted messages,
// a close request ending the program) needs a window, so it comes through hooks installed by the
// layer that has one. Elsewhere than on the GUI thread, without an application object, within an
// operation that already runs on the worker, and while the GUI thread already waits (the worker is
// taken), the operation runs directly.
class FileSystemWait
{
public:
    struct Hooks {
        void (*begin)() = nullptr; // the grace is over: the local loop starts
        void (*end)() = nullptr;   // the operation is done: the loop has ended
        // The hooks hold the user's input themselves, from begin to end, and act on what Qt would
        // hold with it that must not wait (a close request): the loop then leaves input to them.
        bool holdInput = false;
    };
    static void SetHooks(Hooks hooks);

    // How long the GUI thread waits for the operation before it starts the local loop.
    static constexpr int graceMilliseconds = 40;

    template <class F> static std::invoke_result_t<F&> Run(F&& operation);

    // Whether the GUI thread is in the local loop of a wait.
    static bool Waiting();

private:
    static bool RunsDirectly();
    // Runs the job on the worker and returns once it has run; the job catches everything itself.
    static void Hand(const std::function<void()>& job);
};

template <class F> std::invoke_result_t<F&> FileSystemWait::Run(F&& operation)
{
    using Result = std::invoke_result_t<F&>;
    if (RunsDirectly())
        return operation();
    if constexpr (std::is_void_v<Result>) {
        Run([&] {
            operation();
            return true;
        });
    } else {
        std::optional<Result> result;
        std::exception_ptr error;
        DWORD lastError = GetLastError();
        Hand([&] {
            SetLastError(lastError);
            try {
                result.emplace(operation());
            } catch (...) {
                error = std::current_exception();
            }
            lastError = GetLastError();
        });
        SetLastError(lastError);
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}

} // namespace plat
