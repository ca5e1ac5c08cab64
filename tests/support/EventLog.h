// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/SoundOutput.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// What a sound output reported through its event hook, in order, with the time of each report.
class EventLog
{
public:
    using Event = plat::SoundOutput::Event;
    using Clock = std::chrono::steady_clock;

    void Add(Event event)
    {
        std::lock_guard lock(mutex_);
        events_.push_back({event, Clock::now()});
        changed_.notify_all();
    }

    // Waits until `event` has been reported `count` times; the time of that report.
    std::optional<Clock::time_point> WaitFor(Event event, int count,
                                             std::chrono::milliseconds limit = std::chrono::seconds(3))
    {
        std::unique_lock lock(mutex_);
        std::optional<Clock::time_point> at;
        changed_.wait_for(lock, limit, [&] {
            int seen = 0;
            for (const auto& [e, time] : events_) {
                if (e == event && ++seen == count) {
                    at = time;
                    return true;
                }
            }
            return false;
        });
        return at;
    }

    // The events, underflows left out.
    std::vector<Event> Events()
    {
        std::lock_guard lock(mutex_);
        std::vector<Event> events;
        for (const auto& entry : events_) {
            if (entry.first != Event::Underflow)
                events.push_back(entry.first);
        }
        return events;
    }

    int Underflows()
    {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count_if(events_.begin(), events_.end(), [](const auto& entry) {
            return entry.first == Event::Underflow;
        }));
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::pair<Event, Clock::time_point>> events_;
};
