// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/PipeWireConnection.h"

#include "platform/sound/PipeWireChannels.h"

#include <cerrno>
#include <cstring>
#include <list>
#include <pipewire/extensions/metadata.h>
#include <pipewire/pipewire.h>
#include <string_view>

namespace plat
{

namespace
{
// PipeWire's graph runs at this rate unless its configuration says otherwise.
constexpr int DefaultGraphRate = 48000;

// A missing dictionary and a missing key both give an empty view. The view points into the
// dictionary, so whatever has to outlast the callback must be copied.
std::string_view Property(const spa_dict* props, const char* key)
{
    const char* value = props ? spa_dict_lookup(props, key) : nullptr;
    return value ? std::string_view(value) : std::string_view();
}

// A sink's "audio.position" lists its speakers by name: "FL,FR", or "[ FL, FR ]".
std::vector<Speaker> SpeakersOf(std::string_view positions)
{
    std::vector<Speaker> speakers;
    std::size_t at = 0;
    while (at < positions.size()) {
        // Brackets, commas and spaces all count as separators. In "[ FL, FR ]" the names are found
        // at 2 to 4 and 6 to 8; the search from 8 then meets only separators and ends the loop.
        const std::size_t begin = positions.find_first_not_of("[], ", at);
        if (begin == std::string_view::npos)
            break;
        // The last name may run to the end of the text with no separator after it: in "FL,FR" the
        // second one ends at 5, the size.
        const std::size_t end = std::min(positions.find_first_of("[], ", begin), positions.size());
        // An unknown name still adds an entry, Speaker::Other, so the list keeps the sink's
        // channel count and order.
        speakers.push_back(pipewirechannels::SpeakerNamed(positions.substr(begin, end - begin)));
        at = end;
    }
    return speakers;
}

// The default sink is named in a small JSON object: {"name":"alsa_output.pci-0000_00_1f.3.analog-stereo"}.
std::string NameInJson(std::string_view json)
{
    const std::size_t key = json.find("\"name\"");
    if (key == std::string_view::npos)
        return {};
    // A missing colon makes the inner search return npos, and a search from npos finds nothing, so
    // malformed text falls through to the empty result below.
    const std::size_t open = json.find('"', json.find(':', key));
    const std::size_t close = open == std::string_view::npos ? open : json.find('"', open + 1);
    if (close == std::string_view::npos)
        return {};
    return std::string(json.substr(open + 1, close - open - 1));
}
} // namespace

// The listeners on the server's objects, and the proxies of the sinks and the default metadata.
struct PipeWireConnection::Listeners {
    // The address of an entry is the data pointer of its listener: from it the static callbacks
    // learn which connection and which object an event belongs to.
    struct Bound {
        PipeWireConnection* owner;
        std::uint32_t id;
        pw_proxy* proxy;
        spa_hook hook{};
    };
    spa_hook core{};
    pw_registry* registry = nullptr;
    spa_hook registryHook{};
    std::list<Bound> bound; // the sinks' nodes and the default metadata; a list keeps their hooks in place

    ~Listeners()
    {
        // Each hook is taken off before its proxy is destroyed, as the hook is linked into the
        // proxy's own listener list.
        for (auto& object : bound) {
            spa_hook_remove(&object.hook);
            pw_proxy_destroy(object.proxy);
        }
        if (registry) {
            spa_hook_remove(&registryHook);
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
        }
        // Needs no check: Connect() adds this listener right after making the struct.
        spa_hook_remove(&core);
    }
};

PipeWireConnection::PipeWireConnection(pw_loop* loop, std::function<void()> ready, std::function<void()> lost)
    : loop_(loop), ready_(std::move(ready)), lost_(std::move(lost))
{
}

// The context goes last because the core was made from it. Drop() leaves it alone, so that later
// connections can use it again.
PipeWireConnection::~PipeWireConnection()
{
    Drop();
    if (context_)
        pw_context_destroy(context_);
}

bool PipeWireConnection::Connect()
{
    if (phase_ != Phase::Idle)
        return true;
    if (!context_)
        context_ = pw_context_new(loop_, nullptr, 0);
    if (!context_)
        return false;
    core_ = pw_context_connect(context_, nullptr, 0);
    // Nothing has to be undone here: the phase is still Idle, and the context is kept for the next
    // try.
    if (!core_)
        return false;
    listeners_ = std::make_unique<Listeners>();
    // The table is static because PipeWire keeps a pointer to it for as long as the listener is
    // attached.
    static const pw_core_events coreEvents = [] {
        pw_core_events events{};
        events.version = PW_VERSION_CORE_EVENTS;
        events.info = &OnCoreInfo;
        events.done = &OnCoreDone;
        events.error = &OnCoreError;
        return events;
    }();
    pw_core_add_listener(core_, &listeners_->core, &coreEvents, this);
    listeners_->registry = pw_core_get_registry(core_, PW_VERSION_REGISTRY, 0);
    if (!listeners_->registry) {
        Drop();
        return false;
    }
    static const pw_registry_events registryEvents = [] {
        pw_registry_events events{};
        events.version = PW_VERSION_REGISTRY_EVENTS;
        events.global = &OnGlobal;
        events.global_remove = &OnGlobalRemove;
        return events;
    }();
    pw_registry_add_listener(listeners_->registry, &listeners_->registryHook, &registryEvents, this);
    phase_ = Phase::Connecting;
    secondSync_ = false;
    // The server answers in order, so the answer to this sync comes after the objects the registry
    // request above makes it list.
    awaitedSync_ = pw_core_sync(core_, PW_ID_CORE, 0);
    return true;
}

void PipeWireConnection::GiveUpIfNotReady()
{
    // Drops without calling lost_, so the caller has to clear up its own waiting sound.
    if (phase_ == Phase::Connecting)
        Drop();
}

OutputFormat PipeWireConnection::Format() const
{
    const Sink* chosen = nullptr;
    // The sink with the lowest id is the fallback, and one with the default's name replaces it.
    // With 40 "a", 52 "b" and the default "b", the loop picks "a" first and then "b"; with no
    // default known it stays at "a".
    for (const auto& [id, sink] : sinks_) {
        if (!chosen || sink.name == defaultSink_)
            chosen = &sink;
    }
    OutputFormat format;
    format.sampleRate = graphRate_ > 0 ? graphRate_ : DefaultGraphRate;
    // Stereo is assumed when there is no sink, or when the chosen one has not told its speakers.
    format.speakers = chosen && !chosen->speakers.empty()
                          ? chosen->speakers
                          : std::vector{Speaker::FrontLeft, Speaker::FrontRight};
    return format;
}

void PipeWireConnection::Drop()
{
    // The listeners go first: disconnecting the core destroys the proxies made on it, which
    // ~Listeners() still has to use.
    listeners_.reset();
    if (core_)
        pw_core_disconnect(core_);
    core_ = nullptr;
    phase_ = Phase::Idle;
    // No sync is awaited any more; Connect() sets a new number.
    awaitedSync_ = -1;
    sinks_.clear();
    defaultSink_.clear();
}

// The owner lets go of its stream first, while the core the stream was made on is still there.
void PipeWireConnection::Lose()
{
    lost_();
    Drop();
}

// Every sink is bound, so that its speakers are told; the default metadata names the default one.
void PipeWireConnection::AddGlobal(std::uint32_t id, const char* type, const spa_dict* props)
{
    const std::string_view kind(type);
    const bool sink = kind == PW_TYPE_INTERFACE_Node && Property(props, PW_KEY_MEDIA_CLASS) == "Audio/Sink";
    const bool defaults =
        kind == PW_TYPE_INTERFACE_Metadata && Property(props, PW_KEY_METADATA_NAME) == "default";
    if (!sink && !defaults)
        return;
    auto* proxy = static_cast<pw_proxy*>(
        pw_registry_bind(listeners_->registry, id, type, sink ? PW_VERSION_NODE : PW_VERSION_METADATA, 0));
    if (!proxy)
        return;
    // The entry goes into the list before its listener is added, because both the hook and the
    // data pointer must already be at their final address.
    auto& bound = listeners_->bound.emplace_back(Listeners::Bound{this, id, proxy});
    if (sink) {
        // The sink is entered before it has told anything, so ServesSound() counts it at once and
        // SinkTold() finds it by id.
        sinks_[id].name = std::string(Property(props, PW_KEY_NODE_NAME));
        static const pw_node_events nodeEvents = [] {
            pw_node_events events{};
            events.version = PW_VERSION_NODE_EVENTS;
            events.info = &OnNodeInfo;
            return events;
        }();
        pw_node_add_listener(reinterpret_cast<pw_node*>(proxy), &bound.hook, &nodeEvents, &bound);
    } else {
        static const pw_metadata_events metadataEvents = [] {
            pw_metadata_events events{};
            events.version = PW_VERSION_METADATA_EVENTS;
            events.property = &OnMetadataProperty;
            return events;
        }();
        pw_metadata_add_listener(reinterpret_cast<pw_metadata*>(proxy), &bound.hook, &metadataEvents, &bound);
    }
}

void PipeWireConnection::RemoveGlobal(std::uint32_t id)
{
    // Does nothing when the id is that of the metadata or of an object that was never bound.
    sinks_.erase(id);
    for (auto it = listeners_->bound.begin(); it != listeners_->bound.end(); ++it) {
        if (it->id == id) {
            spa_hook_remove(&it->hook);
            pw_proxy_destroy(it->proxy);
            listeners_->bound.erase(it);
            // The iterator is no longer valid after the erase, and an id stands for one object
            // only, so the search stops here.
            return;
        }
    }
}

// The first round trip brings every object of the registry, and binds the sinks and the defaults;
// the second brings what those told when bound. Then the connection is ready.
void PipeWireConnection::SyncDone(int seq)
{
    if (phase_ != Phase::Connecting || seq != awaitedSync_)
        return;
    if (!secondSync_) {
        secondSync_ = true;
        // Sent after the bind requests of the first round, so its answer follows the first events
        // of the objects bound there.
        awaitedSync_ = pw_core_sync(core_, PW_ID_CORE, 0);
        return;
    }
    phase_ = Phase::Ready;
    ready_();
}

void PipeWireConnection::SinkTold(std::uint32_t id, const spa_dict* props)
{
    const auto sink = sinks_.find(id);
    if (sink == sinks_.end())
        return;
    auto speakers = SpeakersOf(Property(props, "audio.position"));
    if (speakers.empty()) {
        // Without usable positions the channel count decides. A missing count reads as 0 and
        // leaves the list empty.
        const int channels = std::atoi(std::string(Property(props, PW_KEY_AUDIO_CHANNELS)).c_str());
        if (channels > 0)
            speakers = OutputFormat::WaveSpeakers(channels);
    }
    // An event that tells neither positions nor a count leaves the speakers learnt earlier in
    // place.
    if (!speakers.empty())
        sink->second.speakers = std::move(speakers);
}

void PipeWireConnection::DefaultSinkTold(std::string name)
{
    // Read only by Format(), so a new default matters when the next stream is made and does not
    // move one that is playing.
    defaultSink_ = std::move(name);
}

void PipeWireConnection::OnCoreInfo(void* self, const pw_core_info* info)
{
    const std::string_view rate = Property(info->props, "default.clock.rate");
    // Text that is no number gives 0, for which Format() takes DefaultGraphRate.
    if (!rate.empty())
        static_cast<PipeWireConnection*>(self)->graphRate_ = std::atoi(std::string(rate).c_str());
}

void PipeWireConnection::OnCoreDone(void* self, std::uint32_t id, int seq)
{
    if (id == PW_ID_CORE)
        static_cast<PipeWireConnection*>(self)->SyncDone(seq);
}

// An error on the core itself is the connection's: the server went away, or refused us.
void PipeWireConnection::OnCoreError(void* self, std::uint32_t id, int, int, const char*)
{
    // Errors on other objects, such as a bound sink, carry their own id and leave the connection
    // up.
    if (id == PW_ID_CORE)
        static_cast<PipeWireConnection*>(self)->Lose();
}

void PipeWireConnection::OnGlobal(void* self, std::uint32_t id, std::uint32_t, const char* type,
                                  std::uint32_t, const spa_dict* props)
{
    static_cast<PipeWireConnection*>(self)->AddGlobal(id, type, props);
}

void PipeWireConnection::OnGlobalRemove(void* self, std::uint32_t id)
{
    static_cast<PipeWireConnection*>(self)->RemoveGlobal(id);
}

void PipeWireConnection::OnNodeInfo(void* data, const pw_node_info* info)
{
    auto* bound = static_cast<Listeners::Bound*>(data);
    bound->owner->SinkTold(bound->id, info->props);
}

int PipeWireConnection::OnMetadataProperty(void* data, std::uint32_t subject, const char* key, const char*,
                                           const char* value)
{
    auto* bound = static_cast<Listeners::Bound*>(data);
    // The default sink is a property of subject 0, the core's id. A null value means the property
    // was removed: the name becomes empty, and Format() falls back to the sink with the lowest id.
    if (subject == PW_ID_CORE && key && std::strcmp(key, "default.audio.sink") == 0)
        bound->owner->DefaultSinkTold(value ? NameInJson(value) : std::string());
    return 0;
}

} // namespace plat
