// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/PulseStream.h"

#include "platform/sound/CutPlan.h"
#include "platform/sound/PulseConnection.h"
#include "platform/sound/SoundDecoder.h"
#include "platform/sound/SoundReader.h"

#include <algorithm>
#include <vector>

namespace plat
{

namespace
{
constexpr int SilenceAfterEndMilliseconds = 10;
// Room for a cut to reach the server and the sink to mix it again, ahead of what is heard.
constexpr int CutMarginMilliseconds = 4;
// What is kept of the frames sent, for fading from: over the stream's buffer and the sink's, up to
// the longest a sink runs at (2 s blocks), within 8 MB.
constexpr int HistoryMilliseconds = 2500;
constexpr std::size_t MostHistorySamples = std::size_t{2} << 20;
constexpr pa_usec_t LongestWait = 2500 * PA_USEC_PER_MSEC;

std::size_t FramesIn(int rate, int milliseconds)
{
    return static_cast<std::size_t>(rate) * milliseconds / 1000;
}

std::int64_t FramesIn(int rate, pa_usec_t usec)
{
    return static_cast<std::int64_t>(usec * static_cast<pa_usec_t>(rate) / PA_USEC_PER_SEC);
}

pa_usec_t Since(const timeval& then)
{
    timeval now{};
    return pa_timeval_diff(pa_gettimeofday(&now), &then);
}

} // namespace

std::unique_ptr<PulseStream> PulseStream::Create(PulseConnection& connection, pa_mainloop_api* api,
                                                 std::unique_ptr<SoundReader> sound, const timeval& readyBy,
                                                 Listener& listener)
{
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(sound->SampleRate()),
                              static_cast<std::uint8_t>(std::min(sound->Channels(), 255))};
    if (sound->Channels() > static_cast<int>(PA_CHANNELS_MAX) || !pa_sample_spec_valid(&spec))
        return nullptr;
    pa_channel_map map;
    pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_WAVEEX);
    pa_stream* stream = pa_stream_new(connection.Context(), "Sound", &spec, &map);
    if (!stream)
        return nullptr;

    // A small target latency keeps little of the sound in the server, so a cut-off is heard at once.
    pa_buffer_attr attr;
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(BufferMilliseconds * PA_USEC_PER_MSEC, &spec));
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    if (pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
        pa_stream_unref(stream);
        return nullptr;
    }
    std::unique_ptr<PulseStream> made(new PulseStream(connection, api, stream, std::move(sound), listener));
    made->readyDeadline_ = api->time_new(api, &readyBy, &PulseStream::OnReadyTimeout, made.get());
    return made;
}

PulseStream::PulseStream(PulseConnection& connection, pa_mainloop_api* api, pa_stream* stream,
                         std::unique_ptr<SoundReader> sound, Listener& listener)
    : connection_(connection), api_(api), stream_(stream), listener_(listener), sound_(std::move(sound)),
      rate_(sound_->SampleRate()), channels_(sound_->Channels()),
      frameBytes_(sizeof(float) * static_cast<std::size_t>(channels_)),
      history_(channels_, std::min(FramesIn(rate_, HistoryMilliseconds), MostHistorySamples / channels_))
{
    pa_stream_set_state_callback(stream_, &PulseStream::OnState, this);
    pa_stream_set_write_callback(stream_, &PulseStream::OnWritable, this);
    pa_stream_set_started_callback(stream_, &PulseStream::OnStarted, this);
    pa_stream_set_underflow_callback(stream_, &PulseStream::OnUnderflow, this);
}

PulseStream::~PulseStream()
{
    if (readyDeadline_)
        api_->time_free(readyDeadline_);
    StopWaiting();
    for (pa_operation* operation : asked_) {
        pa_operation_cancel(operation);
        pa_operation_unref(operation);
    }
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_set_started_callback(stream_, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
    if (Creating()) {
        connection_.Abandon(stream_);
        return;
    }
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
}

bool PulseStream::Creating() const
{
    return pa_stream_get_state(stream_) == PA_STREAM_CREATING;
}

bool PulseStream::Ready() const
{
    return pa_stream_get_state(stream_) == PA_STREAM_READY;
}

bool PulseStream::Matches(const SoundReader& sound) const
{
    return sound.SameFormatAs(rate_, channels_);
}

void PulseStream::Hand(std::unique_ptr<SoundReader> sound)
{
    sound_ = std::move(sound);
    goWhenReady_ = false;
}

void PulseStream::AskTiming()
{
    if (!Track(pa_stream_update_timing_info(stream_, &PulseStream::OnTiming, this)))
        listener_.StreamTiming(nullptr);
}

// Keeps the operation until the stream goes; those already answered are let go meanwhile.
bool PulseStream::Track(pa_operation* operation)
{
    std::erase_if(asked_, [](pa_operation* asked) {
        if (pa_operation_get_state(asked) == PA_OPERATION_RUNNING)
            return false;
        pa_operation_unref(asked);
        return true;
    });
    if (operation)
        asked_.push_back(operation);
    return operation != nullptr;
}

void PulseStream::OnTiming(pa_stream* stream, int success, void* self)
{
    const pa_timing_info* timing = success ? pa_stream_get_timing_info(stream) : nullptr;
    static_cast<PulseStream*>(self)->listener_.StreamTiming(timing && !timing->read_index_corrupt ? timing
                                                                                                  : nullptr);
}

// The old sound fades from the frame heard now plus a margin (see CutPlan). The overwrite reaches
// to the end of what was sent, so nothing of the old sound is left after the fade.
PulseStream::Cut PulseStream::FadeWhereHeard(const pa_timing_info& timing, std::size_t fadeFrames)
{
    const CutPlan::Position now{timing.read_index / static_cast<std::int64_t>(frameBytes_),
                                timing.playing != 0, FramesIn(rate_, timing.sink_usec),
                                FramesIn(rate_, Since(timing.timestamp))};
    Cut cut{CutPlan::For(now, {history_.Oldest(), history_.End()}, fadeFrames,
                         static_cast<std::int64_t>(FramesIn(rate_, CutMarginMilliseconds))),
            {}};
    cut.frames.resize(static_cast<std::size_t>(std::max<std::int64_t>(history_.End() - cut.plan.from, 0)) *
                      static_cast<std::size_t>(channels_));
    history_.Copy(cut.plan.from, cut.plan.fadeFrames, cut.frames.data());
    SoundDecoder::FadeOut(cut.frames.data(), cut.plan.fadeFrames, cut.plan.fadeFrames, channels_);
    return cut;
}

// Without a report of where the server is, the fade follows everything already sent, made from the
// old sound's continuation.
PulseStream::Cut PulseStream::FadeAfterTheEnd(std::size_t fadeFrames)
{
    Cut cut{{history_.End(), 0}, std::vector<float>(fadeFrames * static_cast<std::size_t>(channels_))};
    if (HasSound())
        cut.plan.fadeFrames = sound_->Read(cut.frames.data(), fadeFrames);
    SoundDecoder::FadeOut(cut.frames.data(), cut.plan.fadeFrames, fadeFrames, channels_);
    cut.frames.resize(cut.plan.fadeFrames * static_cast<std::size_t>(channels_));
    return cut;
}

void PulseStream::CutTo(std::unique_ptr<SoundReader> next, const pa_timing_info* timing)
{
    StopWaiting();
    const std::size_t fadeFrames = SoundDecoder::FadeOutFrames(rate_);
    Cut cut = timing ? FadeWhereHeard(*timing, fadeFrames) : FadeAfterTheEnd(fadeFrames);
    const auto channels = static_cast<std::size_t>(channels_);

    sound_ = std::move(next);
    ending_ = !sound_;
    std::size_t got = 0;
    if (sound_) {
        // The next sound from its first frame, over the fade.
        std::vector<float> first(std::max(cut.frames.size(), FramesIn(rate_, BufferMilliseconds) * channels));
        got = sound_->Read(first.data(), first.size() / channels);
        cut.frames.resize(std::max(cut.frames.size(), got * channels));
        for (std::size_t i = 0; i < got * channels; ++i)
            cut.frames[i] += first[i];
    } else {
        cut.frames.resize(cut.frames.size() + FramesIn(rate_, SilenceAfterEndMilliseconds) * channels);
    }
    Write(cut.plan.from, cut.frames.data(), cut.frames.size() / channels);
    if (sound_) {
        writeAt_ = cut.plan.from + static_cast<std::int64_t>(got);
        return;
    }
    if (!timing) {
        Drain();
        return;
    }
    const auto untilHeard =
        static_cast<pa_usec_t>(cut.plan.untilFadeHeard) * PA_USEC_PER_SEC / static_cast<pa_usec_t>(rate_);
    DoneAfter(std::min(untilHeard, LongestWait) + 2 * PA_USEC_PER_MSEC);
}

void PulseStream::Refill()
{
    if (!HasSound() || !Ready())
        return;
    const std::size_t bytes = pa_stream_writable_size(stream_);
    if (bytes != static_cast<std::size_t>(-1))
        Fill(bytes);
}

// Frames go where the sound's next frame belongs; after a cut that may be short of what was sent
// (silence past the new sound's frames read so far), and the server is told so.
void PulseStream::Write(std::int64_t at, const float* frames, std::size_t count)
{
    if (count == 0)
        return;
    const bool follows = at == history_.End();
    if (!follows)
        history_.RewindTo(at);
    pa_stream_write(stream_, frames, count * frameBytes_, nullptr,
                    follows ? 0 : at * static_cast<std::int64_t>(frameBytes_),
                    follows ? PA_SEEK_RELATIVE : PA_SEEK_ABSOLUTE);
    history_.Append(frames, count);
    writeAt_ = at + static_cast<std::int64_t>(count);
}

void PulseStream::OnWritable(pa_stream*, std::size_t bytes, void* self)
{
    auto* stream = static_cast<PulseStream*>(self);
    if (stream->HasSound())
        stream->Fill(bytes);
}

// Decodes straight into the server's memory, as much as it asked for and the reader has; what the
// reader does not have yet follows in Refill(). At the end of the sound the stream drains, so the
// last frames are heard before it goes.
void PulseStream::Fill(std::size_t bytes)
{
    while (bytes >= frameBytes_) {
        if (sound_->Exhausted()) {
            FinishWithSilence();
            return;
        }
        void* data = nullptr;
        std::size_t size = bytes;
        if (pa_stream_begin_write(stream_, &data, &size) < 0 || !data)
            return;
        const std::size_t got = sound_->Read(static_cast<float*>(data), std::min(size, bytes) / frameBytes_);
        if (got == 0) {
            pa_stream_cancel_write(stream_);
            if (sound_->Exhausted())
                FinishWithSilence();
            return;
        }
        Write(writeAt_, static_cast<const float*>(data), got);
        bytes -= got * frameBytes_;
    }
}

// The server's resampler holds back the last few frames of a sound whose rate is not the sink's
// until more data pushes them through; a little silence after the end makes them heard.
void PulseStream::FinishWithSilence()
{
    std::vector<float> silence(FramesIn(rate_, SilenceAfterEndMilliseconds) *
                               static_cast<std::size_t>(channels_));
    Write(writeAt_, silence.data(), silence.size() / static_cast<std::size_t>(channels_));
    Drain();
}

void PulseStream::Drain()
{
    ending_ = true;
    drain_ = pa_stream_drain(stream_, &PulseStream::OnDrained, this);
    if (!drain_)
        listener_.StreamDone();
}

// The server acknowledges a drain when the sink has taken the last frame, which is still in the
// sink's own buffer; leaving now would make the server take it back unheard (a click). So the
// stream stays until the sink's latency has passed.
void PulseStream::OnDrained(pa_stream* stream, int, void* self)
{
    auto* owner = static_cast<PulseStream*>(self);
    pa_operation_unref(owner->drain_);
    owner->drain_ = nullptr;
    if (!owner->Track(pa_stream_update_timing_info(stream, &PulseStream::OnTimingAfterDrain, self)))
        owner->listener_.StreamDone();
}

void PulseStream::OnTimingAfterDrain(pa_stream* stream, int success, void* self)
{
    auto* owner = static_cast<PulseStream*>(self);
    if (!owner->ending_ || owner->drain_ || owner->playedOut_)
        return; // a sound was cut in meanwhile
    const pa_timing_info* timing = success ? pa_stream_get_timing_info(stream) : nullptr;
    owner->DoneAfter(std::min<pa_usec_t>(timing ? timing->sink_usec : 0, 500 * PA_USEC_PER_MSEC) +
                     2 * PA_USEC_PER_MSEC);
}

void PulseStream::DoneAfter(pa_usec_t wait)
{
    timeval at{};
    pa_timeval_add(pa_gettimeofday(&at), wait);
    playedOut_ = api_->time_new(api_, &at, &PulseStream::OnPlayedOut, this);
}

// A sound cut into a stream that was ending keeps it: the drain and the wait for the end are off.
void PulseStream::StopWaiting()
{
    if (drain_) {
        pa_operation_cancel(drain_);
        pa_operation_unref(drain_);
        drain_ = nullptr;
    }
    if (playedOut_) {
        api_->time_free(playedOut_);
        playedOut_ = nullptr;
    }
}

void PulseStream::OnPlayedOut(pa_mainloop_api* api, pa_time_event* timer, const struct timeval*, void* self)
{
    auto* stream = static_cast<PulseStream*>(self);
    api->time_free(timer);
    stream->playedOut_ = nullptr;
    stream->listener_.StreamDone();
}

void PulseStream::OnState(pa_stream* stream, void* self)
{
    auto* owner = static_cast<PulseStream*>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        if (owner->readyDeadline_) {
            owner->api_->time_free(owner->readyDeadline_);
            owner->readyDeadline_ = nullptr;
        }
        owner->Track(pa_context_get_sink_info_by_index(owner->connection_.Context(),
                                                       pa_stream_get_device_index(stream),
                                                       &PulseStream::OnSinkInfo, self));
        owner->listener_.StreamReady();
        break;
    // Usually the server went away.
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        owner->listener_.StreamDone();
        break;
    default:
        break;
    }
}

// A sink that mixes ahead on a timer and adapts its latency rewinds; one of a fixed latency (a
// Bluetooth device, a network tunnel) may not, and is treated as one that does not.
void PulseStream::OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self)
{
    auto* owner = static_cast<PulseStream*>(self);
    if (!eol && info)
        owner->sinkRewinds_ = owner->connection_.Rewinds() && (info->flags & PA_SINK_DYNAMIC_LATENCY);
}

// A server that hangs after the connection answers nothing about a new stream; its sound is given
// up like one that found no server, rather than heard whenever the server comes back.
void PulseStream::OnReadyTimeout(pa_mainloop_api* api, pa_time_event* timer, const struct timeval*,
                                 void* self)
{
    auto* stream = static_cast<PulseStream*>(self);
    api->time_free(timer);
    stream->readyDeadline_ = nullptr;
    stream->listener_.StreamDone();
}

void PulseStream::OnStarted(pa_stream*, void* self)
{
    auto* stream = static_cast<PulseStream*>(self);
    if (stream->started_)
        return;
    stream->started_ = true;
    stream->listener_.StreamStarted();
}

void PulseStream::OnUnderflow(pa_stream*, void* self)
{
    auto* stream = static_cast<PulseStream*>(self);
    if (stream->HasSound())
        stream->listener_.StreamUnderflow();
}

} // namespace plat
