// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/OutputFormat.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct pw_context;
struct pw_core;
struct pw_core_info;
struct pw_loop;
struct pw_node_info;
struct spa_dict;

namespace plat
{

// The output's connection to PipeWire over its own protocol, made when a sound needs it and made
// again after the server went away. It never starts a server of its own. Once made, it knows the
// graph's rate and the sinks, and which one is the default, so that a stream can be made in the
// format the sound is heard in; it follows the changes while it lasts.
class PipeWireConnection
{
public:
    // `ready` runs once the server has told its graph and its sinks, `lost` when the connection
    // failed or the server went away.
    PipeWireConnection(pw_loop* loop, std::function<void()> ready, std::function<void()> lost);
    ~PipeWireConnection();
    PipeWireConnection(const PipeWireConnection&) = delete;
    PipeWireConnection& operator=(const PipeWireConnection&) = delete;

    bool Ready() const { return phase_ == Phase::Ready; }
    bool Connecting() const { return phase_ == Phase::Connecting; }
    // Starts connecting, unless connected or on the way; false when there is no server to connect
    // to (nothing listens where PipeWire would).
    bool Connect();
    // A connection not yet ready is given up, so that the next sound tries afresh.
    void GiveUpIfNotReady();

    // Once Ready(): PipeWire plays sound here, that is, it has a sink (where PipeWire runs only for
    // video, sound goes through another server).
    bool ServesSound() const { return !sinks_.empty(); }
    // Once Ready(): the graph's rate and the speakers of the default sink.
    OutputFormat Format() const;
    pw_core* Core() const { return core_; }

private:
    enum class Phase {
        Idle,       // no connection
        Connecting, // connected, and the server's first answers not all in
        Ready,
    };
    struct Sink {
        std::string name;
        std::vector<Speaker> speakers; // empty until the sink has told them
    };
    struct Listeners;

    void Drop();
    void Lose();
    void AddGlobal(std::uint32_t id, const char* type, const spa_dict* props);
    void RemoveGlobal(std::uint32_t id);
    void SyncDone(int seq);
    void SinkTold(std::uint32_t id, const spa_dict* props);
    void DefaultSinkTold(std::string name);

    static void OnCoreInfo(void* self, const pw_core_info* info);
    static void OnCoreDone(void* self, std::uint32_t id, int seq);
    static void OnCoreError(void* self, std::uint32_t id, int seq, int res, const char* message);
    static void OnGlobal(void* self, std::uint32_t id, std::uint32_t permissions, const char* type,
                         std::uint32_t version, const spa_dict* props);
    static void OnGlobalRemove(void* self, std::uint32_t id);
    static void OnNodeInfo(void* bound, const pw_node_info* info);
    static int OnMetadataProperty(void* bound, std::uint32_t subject, const char* key, const char* type,
                                  const char* value);

    pw_loop* loop_;
    std::function<void()> ready_;
    std::function<void()> lost_;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    Phase phase_ = Phase::Idle;
    int awaitedSync_ = -1;
    bool secondSync_ = false;
    int graphRate_ = 0;
    std::map<std::uint32_t, Sink> sinks_;
    std::string defaultSink_;
    std::unique_ptr<Listeners> listeners_;
};

} // namespace plat
