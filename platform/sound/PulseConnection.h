// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <pulse/pulseaudio.h>
#include <vector>

namespace plat
{

// The output's connection to the sound server, made when a sound needs it and made again after
// the server went away, so sound comes back with the server. It never starts a server of its own.
class PulseConnection
{
public:
    // `ready` runs when the connection is made and the server has said who it is, `lost` when it
    // failed or the server went away.
    PulseConnection(pa_mainloop_api* api, std::function<void()> ready, std::function<void()> lost);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    bool Ready() const;
    pa_context* Context() const { return context_; }
    // The server takes back what its sinks have mixed ahead when a stream writes over it (PulseAudio
    // does, where the sink can; PipeWire's PulseAudio service does not, and takes a whole period of
    // its graph at a time). Known once Ready().
    bool Rewinds() const { return rewinds_; }
    // Starts connecting, unless connected or on the way; false when that could not even start.
    bool Connect();
    // A connection not yet made is given up, so that the next sound tries afresh.
    void GiveUpIfNotReady();

    // Keeps a stream let go before the server had answered its creation: disconnecting it then
    // would leave it on the server for as long as the connection lasts. It is disconnected once
    // the answer comes, and never gets a frame, so it is never heard.
    void Abandon(pa_stream* stream);

private:
    void Drop();
    static void OnState(pa_context* context, void* self);
    static void OnServerInfo(pa_context* context, const pa_server_info* info, void* self);
    static void OnAbandonedState(pa_stream* stream, void* self);

    pa_mainloop_api* api_;
    std::function<void()> ready_;
    std::function<void()> lost_;
    pa_context* context_ = nullptr;
    pa_operation* askedWho_ = nullptr;
    bool rewinds_ = false;
    bool known_ = false; // the server has said who it is
    std::vector<pa_stream*> abandoned_;
};

} // namespace plat
