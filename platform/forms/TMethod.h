// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/TMsg.h"
#include "platform/forms/TObject.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace plat
{

// An event slot: an object bound to one of its methods, or empty. Two bindings of the same method
// to the same object compare equal, so a handler taken off an event can be recognised when it is
// put back. Calling an empty event does nothing.
template <class... Args> class TMethod
{
public:
    TMethod() = default;

    template <class T>
    TMethod(T* object, void (T::*method)(Args...))
        : object_(object), call_(std::make_shared<Call>([object, method](Args... args) {
              (object->*method)(std::forward<Args>(args)...);
          }))
    {
        static_assert(sizeof method <= sizeof(CodeBytes), "member function pointer too large");
        std::memcpy(code_.data(), &method, sizeof method);
    }

    // A free callable (tests, glue code). Equal only to its own copies.
    explicit TMethod(std::function<void(Args...)> callable)
        : call_(std::make_shared<Call>(std::move(callable)))
    {
    }

    explicit operator bool() const { return call_ != nullptr; }

    void operator()(Args... args) const
    {
        if (call_)
            (*call_)(std::forward<Args>(args)...);
    }

    const void* Object() const { return object_; }

    friend bool operator==(const TMethod& a, const TMethod& b)
    {
        if (!a.call_ || !b.call_)
            return !a.call_ && !b.call_;
        if (a.object_ || b.object_)
            return a.object_ == b.object_ && a.code_ == b.code_;
        return a.call_ == b.call_;
    }

private:
    using Call = std::function<void(Args...)>;
    using CodeBytes = std::array<unsigned char, 2 * sizeof(void*)>;

    const void* object_ = nullptr;
    CodeBytes code_{};
    std::shared_ptr<const Call> call_;
};

using TNotifyEvent = TMethod<TObject*>;
using TKeyPressEvent = TMethod<TObject*, char&>;
using TMessageEvent = TMethod<TMsg&, bool&>;

} // namespace plat
