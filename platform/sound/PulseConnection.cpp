// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/PulseConnection.h"

#include <algorithm>
#include <cstring>

namespace plat
{

PulseConnection::PulseConnection(pa_mainloop_api* api, std::function<void()> ready,
                                 std::function<void()> lost)
    : api_(api), ready_(std::move(ready)), lost_(std::move(lost))
{
}

PulseConnection::~PulseConnection()
{
    for (pa_stream* stream : abandoned_) {
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
    }
    Drop();
}

// Ready once the server has also said who it is, so that every stream knows how it takes data.
bool PulseConnection::Ready() const
{
    return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY && known_;
}

// A context that failed (no server, or the server went away) is replaced by a new one. One that is
// still connecting is left to finish.
bool PulseConnection::Connect()
{
    if (context_ && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)))
        return true;
    Drop();
    context_ = pa_context_new(api_, "Tonkaro");
    if (!context_)
        return false;
    pa_context_set_state_callback(context_, &PulseConnection::OnState, this);
    return pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
}

void PulseConnection::GiveUpIfNotReady()
{
    if (context_ && !Ready())
        Drop();
}

void PulseConnection::Drop()
{
    if (askedWho_) {
        pa_operation_cancel(askedWho_);
        pa_operation_unref(askedWho_);
        askedWho_ = nullptr;
    }
    rewinds_ = false;
    known_ = false;
    if (!context_)
        return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

void PulseConnection::OnState(pa_context* context, void* self)
{
    auto* connection = static_cast<PulseConnection*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        connection->askedWho_ = pa_context_get_server_info(context, &PulseConnection::OnServerInfo, self);
        if (!connection->askedWho_) {
            connection->known_ = true;
            connection->ready_();
        }
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        connection->lost_();
        break;
    default:
        break;
    }
}

void PulseConnection::OnServerInfo(pa_context*, const pa_server_info* info, void* self)
{
    auto* connection = static_cast<PulseConnection*>(self);
    pa_operation_unref(connection->askedWho_);
    connection->askedWho_ = nullptr;
    connection->rewinds_ = info && info->server_name && !std::strstr(info->server_name, "PipeWire");
    connection->known_ = true;
    connection->ready_();
}

void PulseConnection::Abandon(pa_stream* stream)
{
    pa_stream_set_state_callback(stream, &PulseConnection::OnAbandonedState, this);
    abandoned_.push_back(stream);
}

void PulseConnection::OnAbandonedState(pa_stream* stream, void* self)
{
    auto* connection = static_cast<PulseConnection*>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        pa_stream_disconnect(stream); // it ends as terminated
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        std::erase(connection->abandoned_, stream);
        pa_stream_unref(stream); // the library holds its own reference during this call
        break;
    default:
        break;
    }
}

} // namespace plat
