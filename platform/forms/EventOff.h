// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/TMethod.h"

#include <utility>

namespace plat
{

// Takes the handler off an event for the guard's life and puts it back when the guard goes, also
// when an error leaves the scope, so that a write which would fire the event fires nothing:
//
//     const EventOff off(DirBox->OnChange);
//     DirBox->SetCurrentFolder(...);
template <class... Args> class EventOff
{
public:
    explicit EventOff(TMethod<Args...>& event)
        : event_(event), handler_(std::exchange(event, TMethod<Args...>()))
    {
    }
    ~EventOff() { event_ = handler_; }

    EventOff(const EventOff&) = delete;
    EventOff& operator=(const EventOff&) = delete;

private:
    TMethod<Args...>& event_;
    TMethod<Args...> handler_;
};

} // namespace plat
