// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/PipeWireStream.h"

#include "platform/sound/PipeWireChannels.h"
#include "platform/sound/SoundReader.h"

#include <atomic>
#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <spa/pod/builder.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace plat
{

namespace
{
// The latency the stream asks of the graph: what the PulseAudio protocol's service asks for the
// same program's stream (its 50 ms buffer), so a desktop's graph runs no faster for us on either.
constexpr int NodeLatencyMilliseconds = 20;

// The stream names the program and its process, as a PulseAudio client's stream does, so that a
// mixer (and the tests) can tell which process a stream is of.
pw_properties* StreamProperties(int sampleRate)
{
    const std::string latency =
        std::to_string(sampleRate * NodeLatencyMilliseconds / 1000) + "/" + std::to_string(sampleRate);
    const std::string process = std::to_string(::getpid());
    return pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback", PW_KEY_MEDIA_ROLE,
                             "Music", PW_KEY_APP_NAME, "Tonkaro", PW_KEY_APP_PROCESS_ID, process.c_str(),
                             PW_KEY_NODE_NAME, "Tonkaro", PW_KEY_NODE_LATENCY, latency.c_str(), nullptr);
}
} // namespace

struct PipeWireStream::Hook {
    spa_hook hook{};
};

namespace
{
// What the data thread tells the output's thread of a block.
struct Block {
    std::uint64_t serial;
    SoundMix::Rendered rendered;
    std::chrono::microseconds heardIn;
    bool afterGap;
};

std::uint64_t NextSerial()
{
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}
} // namespace

PipeWireStream::PipeWireStream(const OutputFormat& format, Listener& listener)
    : format_(format), listener_(listener), serial_(NextSerial()), mix_(format.Channels()),
      hook_(std::make_unique<Hook>())
{
}

std::unique_ptr<PipeWireStream> PipeWireStream::Create(pw_core* core, const OutputFormat& format,
                                                       Listener& listener)
{
    if (!core || format.Channels() <= 0 || format.Channels() > static_cast<int>(SPA_AUDIO_MAX_CHANNELS) ||
        format.sampleRate <= 0)
        return nullptr;
    std::unique_ptr<PipeWireStream> stream(new PipeWireStream(format, listener));
    stream->ownerLoop_ = pw_context_get_main_loop(pw_core_get_context(core));
    stream->stream_ = pw_stream_new(core, "Tonkaro", StreamProperties(format.sampleRate));
    if (!stream->stream_)
        return nullptr;
    static const pw_stream_events events = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.state_changed = [](void* self, pw_stream_state old, pw_stream_state state, const char* error) {
            OnStateChanged(self, old, state, error);
        };
        e.process = &OnProcess;
        return e;
    }();
    pw_stream_add_listener(stream->stream_, &stream->hook_->hook, &events, stream.get());

    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_F32;
    info.rate = static_cast<std::uint32_t>(format.sampleRate);
    info.channels = static_cast<std::uint32_t>(format.Channels());
    for (int i = 0; i < format.Channels(); ++i)
        info.position[i] = pipewirechannels::ChannelOf(format.speakers[static_cast<std::size_t>(i)]);
    std::uint8_t buffer[1024];
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, buffer, sizeof buffer);
    const spa_pod* params[] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    // Rendered on the data thread, in the cycle that takes the block: a block rendered on the
    // output's thread would be asked for a cycle ahead, and heard a period later.
    const auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                                    PW_STREAM_FLAG_RT_PROCESS);
    if (pw_stream_connect(stream->stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) < 0)
        return nullptr;
    return stream;
}

PipeWireStream::~PipeWireStream()
{
    // Destroying it takes it off the data thread first, and its listeners with it.
    if (stream_)
        pw_stream_destroy(stream_);
}

void PipeWireStream::OnStateChanged(void* self, int, int state, const char*)
{
    auto* stream = static_cast<PipeWireStream*>(self);
    switch (static_cast<pw_stream_state>(state)) {
    case PW_STREAM_STATE_STREAMING:
        stream->phase_ = Phase::Running;
        return;
    case PW_STREAM_STATE_ERROR:
    case PW_STREAM_STATE_UNCONNECTED:
        stream->listener_.StreamDone();
        return;
    default:
        return;
    }
}

void PipeWireStream::OnProcess(void* self)
{
    static_cast<PipeWireStream*>(self)->Process();
}

// The server wants its next block: as many frames as it asked for, or the buffer's room.
void PipeWireStream::Process()
{
    pw_buffer* buffer = pw_stream_dequeue_buffer(stream_);
    if (!buffer)
        return;
    spa_data& data = buffer->buffer->datas[0];
    const auto stride =
        static_cast<std::uint32_t>(sizeof(float)) * static_cast<std::uint32_t>(format_.Channels());
    if (!data.data || !data.chunk) {
        pw_stream_queue_buffer(stream_, buffer);
        return;
    }
    Frames frames = data.maxsize / stride;
    if (buffer->requested > 0 && static_cast<Frames>(buffer->requested) < frames)
        frames = static_cast<Frames>(buffer->requested);
    const Timing timing = TimeBlock(frames);
    Block block{serial_, {}, timing.heardIn, timing.afterGap};
    {
        std::lock_guard lock(mixMutex_);
        block.rendered = mix_.Render(static_cast<float*>(data.data), frames);
    }
    data.chunk->offset = 0;
    data.chunk->stride = static_cast<std::int32_t>(stride);
    data.chunk->size = static_cast<std::uint32_t>(frames) * stride;
    buffer->size = static_cast<std::uint64_t>(frames);
    pw_stream_queue_buffer(stream_, buffer);
    if (block.rendered.started || block.rendered.ended || block.afterGap)
        pw_loop_invoke(ownerLoop_, &OnBlockRendered, 0, &block, sizeof block, false, &listener_);
}

// On the output's thread: the listener outlives its streams, so the block is told to it even
// when its stream is gone meanwhile.
int PipeWireStream::OnBlockRendered(spa_loop*, bool, std::uint32_t, const void* data, std::size_t,
                                    void* listener)
{
    const auto* block = static_cast<const Block*>(data);
    auto* owner = static_cast<Listener*>(listener);
    if (block->afterGap)
        owner->StreamUnderflow(block->serial);
    if (block->rendered.started || block->rendered.ended)
        owner->BlockRendered(block->serial, block->rendered, block->heardIn);
    return 0;
}

bool PipeWireStream::HasSound() const
{
    std::lock_guard lock(mixMutex_);
    return mix_.HasSound();
}

PipeWireStream::Cut PipeWireStream::CutTo(std::unique_ptr<SoundReader> next, Frames fadeFrames)
{
    std::vector<std::unique_ptr<SoundReader>> finished; // before the lock: freed once it is let go
    std::lock_guard lock(mixMutex_);
    const bool heard = mix_.CutTo(std::move(next), fadeFrames);
    finished = mix_.TakeFinished();
    return {heard, mix_.Cuts()};
}

void PipeWireStream::FreeFinished()
{
    std::vector<std::unique_ptr<SoundReader>> finished; // as in CutTo()
    std::lock_guard lock(mixMutex_);
    finished = mix_.TakeFinished();
}

// What the stream has queued before this block and the graph's delay to the device after it; and
// whether the graph's clock moved on by more than the last block since that block was asked for,
// so that cycles went by without the stream: on a starved machine the graph misses its deadlines.
PipeWireStream::Timing PipeWireStream::TimeBlock(Frames frames)
{
    pw_time time{};
    if (pw_stream_get_time_n(stream_, &time, sizeof time) < 0 || time.rate.denom == 0 || time.rate.num == 0)
        return {};
    Timing timing;
    const double delaySeconds = static_cast<double>(time.delay) * time.rate.num / time.rate.denom;
    const double queuedSeconds = static_cast<double>(time.queued + time.buffered) / format_.sampleRate;
    timing.heardIn =
        std::chrono::microseconds(static_cast<std::int64_t>((delaySeconds + queuedSeconds) * 1e6));
    const auto ticksPerBlock =
        static_cast<double>(lastFrames_) * time.rate.denom / time.rate.num / format_.sampleRate;
    timing.afterGap = lastTicks_ != 0 && time.ticks > lastTicks_ &&
                      static_cast<double>(time.ticks - lastTicks_) > 1.5 * ticksPerBlock;
    lastTicks_ = time.ticks;
    lastFrames_ = frames;
    return timing;
}

} // namespace plat
