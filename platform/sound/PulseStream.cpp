// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/PulseStream.h"

#include "platform/sound/CutPlan.h"
#include "platform/sound/PulseConnection.h"
#include "platform/sound/SoundDecoder.h"
#include "platform/sound/SoundOutput.h"
#include "platform/sound/SoundReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace plat
{

namespace
{
// Room for a cut to reach the server and the sink to mix it again, ahead of what is heard.
constexpr int CutMarginMilliseconds = 4;
// Room for a write to reach a PulseAudio sink before it wakes to mix its next block.
constexpr pa_usec_t WakeRoomMicroseconds = 1000;
// What is kept of the frames sent, for fading from: over the stream's buffer and the sink's, up to
// the longest a sink runs at (2 s blocks), within 8 MB.
constexpr int HistoryMilliseconds = 2500;
constexpr std::size_t MostHistorySamples = std::size_t{2} << 20;
constexpr pa_usec_t LongestWait = SoundOutput::LongestEndWaitMilliseconds * PA_USEC_PER_MSEC;

pa_usec_t Since(const timeval& then)
{
    timeval now{};
    return pa_timeval_diff(pa_gettimeofday(&now), &then);
}

GraphClock::Microseconds MicrosecondsOf(const timeval& time)
{
    return static_cast<GraphClock::Microseconds>(pa_timeval_load(&time));
}

GraphClock::Microseconds Now()
{
    timeval now{};
    return MicrosecondsOf(*pa_gettimeofday(&now));
}

Speaker SpeakerOf(pa_channel_position_t position)
{
    switch (position) {
    case PA_CHANNEL_POSITION_MONO:
        return Speaker::Mono;
    case PA_CHANNEL_POSITION_FRONT_LEFT:
        return Speaker::FrontLeft;
    case PA_CHANNEL_POSITION_FRONT_RIGHT:
        return Speaker::FrontRight;
    case PA_CHANNEL_POSITION_FRONT_CENTER:
        return Speaker::FrontCenter;
    case PA_CHANNEL_POSITION_LFE:
        return Speaker::LowFrequency;
    case PA_CHANNEL_POSITION_REAR_LEFT:
        return Speaker::BackLeft;
    case PA_CHANNEL_POSITION_REAR_RIGHT:
        return Speaker::BackRight;
    case PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER:
        return Speaker::FrontLeftOfCenter;
    case PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER:
        return Speaker::FrontRightOfCenter;
    case PA_CHANNEL_POSITION_REAR_CENTER:
        return Speaker::BackCenter;
    case PA_CHANNEL_POSITION_SIDE_LEFT:
        return Speaker::SideLeft;
    case PA_CHANNEL_POSITION_SIDE_RIGHT:
        return Speaker::SideRight;
    case PA_CHANNEL_POSITION_TOP_CENTER:
        return Speaker::TopCenter;
    case PA_CHANNEL_POSITION_TOP_FRONT_LEFT:
        return Speaker::TopFrontLeft;
    case PA_CHANNEL_POSITION_TOP_FRONT_CENTER:
        return Speaker::TopFrontCenter;
    case PA_CHANNEL_POSITION_TOP_FRONT_RIGHT:
        return Speaker::TopFrontRight;
    case PA_CHANNEL_POSITION_TOP_REAR_LEFT:
        return Speaker::TopBackLeft;
    case PA_CHANNEL_POSITION_TOP_REAR_CENTER:
        return Speaker::TopBackCenter;
    case PA_CHANNEL_POSITION_TOP_REAR_RIGHT:
        return Speaker::TopBackRight;
    default:
        return Speaker::Other;
    }
}

} // namespace

// The rate and speakers asked for are only a start: the server fixes them to the sink's, so that
// it has nothing to convert, and the stream learns them once made.
std::unique_ptr<PulseStream> PulseStream::Create(PulseConnection& connection, pa_mainloop_api* api,
                                                 const timeval& readyBy, Listener& listener)
{
    constexpr int SmallestRequestMilliseconds = 1;
    const pa_sample_spec sampleSpec{PA_SAMPLE_FLOAT32NE, 48000, 2};
    pa_channel_map map;
    pa_channel_map_init_stereo(&map);
    pa_stream* stream = pa_stream_new(connection.Context(), "Sound", &sampleSpec, &map);
    if (!stream)
        return nullptr;

    // A small target latency keeps little of the sound in the server, so a cut-off is heard at once.
    pa_buffer_attr attr;
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength =
        static_cast<std::uint32_t>(pa_usec_to_bytes(BufferMilliseconds * PA_USEC_PER_MSEC, &sampleSpec));
    attr.prebuf = static_cast<std::uint32_t>(-1);
    // On a server that does not rewind, a request every cycle tells the cycles (see GraphClock);
    // the server raises a minimum request below what it allows to that.
    attr.minreq = connection.Rewinds() ? static_cast<std::uint32_t>(-1)
                                       : static_cast<std::uint32_t>(pa_usec_to_bytes(
                                             SmallestRequestMilliseconds * PA_USEC_PER_MSEC, &sampleSpec));
    attr.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_FIX_RATE |
                                                      PA_STREAM_FIX_CHANNELS);
    if (pa_stream_connect_playback(stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        pa_stream_unref(stream);
        return nullptr;
    }
    std::unique_ptr<PulseStream> made(new PulseStream(connection, api, stream, listener));
    made->readyDeadline_ = api->time_new(api, &readyBy, &PulseStream::OnReadyTimeout, made.get());
    return made;
}

PulseStream::PulseStream(PulseConnection& connection, pa_mainloop_api* api, pa_stream* stream,
                         Listener& listener)
    : connection_(connection), api_(api), stream_(stream), listener_(listener)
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
    StopWaitingForTheEnd();
    for (pa_operation* operation : asked_) {
        pa_operation_cancel(operation);
        pa_operation_unref(operation);
    }
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_set_started_callback(stream_, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
    if (pa_stream_get_state(stream_) == PA_STREAM_CREATING) {
        connection_.Abandon(stream_);
        return;
    }
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
}

void PulseStream::BecomeReady()
{
    const pa_sample_spec* sampleSpec = pa_stream_get_sample_spec(stream_);
    const pa_channel_map* map = pa_stream_get_channel_map(stream_);
    format_.sampleRate = static_cast<int>(sampleSpec->rate);
    format_.speakers.clear();
    for (int c = 0; c < map->channels; ++c)
        format_.speakers.push_back(SpeakerOf(map->map[c]));
    frameBytes_ = pa_frame_size(sampleSpec);
    history_.emplace(format_.Channels(),
                     std::min(static_cast<std::size_t>(FramesIn(HistoryMilliseconds * PA_USEC_PER_MSEC)),
                              MostHistorySamples / static_cast<std::size_t>(format_.Channels())));
    phase_ = Phase::Fresh;
    AskSinkLatency();
}

Frames PulseStream::FramesIn(pa_usec_t usec) const
{
    return static_cast<Frames>(usec * static_cast<pa_usec_t>(format_.sampleRate) / PA_USEC_PER_SEC);
}

void PulseStream::Start(std::unique_ptr<SoundReader> sound)
{
    sound_ = std::move(sound);
    phase_ = Phase::Playing;
    unaskedWrite_ = true; // it fills the whole buffer, more than one cycle takes
    Refill();
}

void PulseStream::AskTiming()
{
    if (!KeepUntilAnswered(pa_stream_update_timing_info(stream_, &PulseStream::OnTiming, this)))
        listener_.StreamTiming(nullptr);
}

// The latency the sink runs at changes as its clients come and go, so it is asked again after every
// cut (not before, where the answer would hold up the cut's write); a cut uses the answer that came
// last.
void PulseStream::AskSinkLatency()
{
    if (connection_.Rewinds())
        KeepUntilAnswered(pa_context_get_sink_info_by_index(
            connection_.Context(), pa_stream_get_device_index(stream_), &PulseStream::OnSinkInfo, this));
}

void PulseStream::OnSinkInfo(pa_context*, const pa_sink_info* info, int, void* self)
{
    if (info)
        static_cast<PulseStream*>(self)->sinkConfiguredLatency_ = info->configured_latency;
}

// Keeps the operation until the stream goes; those already answered are let go meanwhile.
bool PulseStream::KeepUntilAnswered(pa_operation* operation)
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
    if (timing)
        static_cast<PulseStream*>(self)->clock_.Reported(MicrosecondsOf(timing->timestamp));
    static_cast<PulseStream*>(self)->listener_.StreamTiming(timing && !timing->read_index_corrupt ? timing
                                                                                                  : nullptr);
}

// A PulseAudio sink holds what it has mixed ahead (its latency) and mixes more when that runs low:
// a timer-driven sink, such as the null sink, wakes when it is out and mixes at once a whole block
// of up to the latency it is set to run at (the lowest any of its clients asks for; until the sink
// has said, the one the server set for this stream, which is no lower). Until then it takes nothing
// past its read index; but when it may wake before the write arrives, that block is taken first,
// and a cut that lands inside it is lost to a sink that does not mix again what is written over.
//
// PipeWire's PulseAudio service takes a whole period of the graph at once from a stream, and asks
// for what it took once that reaches the stream's minimum request, which is kept small there: so
// each cycle is a request for one period (see GraphClock). Until the server has asked, the whole
// buffer counts.
Frames PulseStream::TakenAhead(const pa_timing_info& timing, pa_usec_t sinceReport) const
{
    if (connection_.Rewinds()) {
        const pa_usec_t arrival = sinceReport + timing.transport_usec + WakeRoomMicroseconds;
        const pa_usec_t block = sinkConfiguredLatency_ ? sinkConfiguredLatency_ : timing.configured_sink_usec;
        return timing.sink_usec < arrival ? FramesIn(std::max(block, timing.sink_usec)) : 0;
    }
    Frames period = clock_.Period();
    if (period == 0)
        period = FramesIn(BufferMilliseconds * PA_USEC_PER_MSEC);
    return period + FramesIn(CutMarginMilliseconds * PA_USEC_PER_MSEC);
}

// Where the server's cycles are known, the cut goes just past what they will have taken by the time
// the write arrives (see GraphClock).
CutPlan::Position PulseStream::PositionOf(const pa_timing_info& timing) const
{
    const pa_usec_t since = Since(timing.timestamp);
    CutPlan::Position position{.read = timing.read_index / static_cast<Frames>(frameBytes_),
                               .playing = timing.playing != 0,
                               .sinkLatency = FramesIn(timing.sink_usec),
                               .sinceReport = FramesIn(since),
                               .sinkRewinds = false, // see CutPlan::Position: no stream relies on it
                               .takenAhead = TakenAhead(timing, since),
                               .transit = FramesIn(timing.transport_usec)};
    if (!connection_.Rewinds())
        position.takenByArrival = clock_.TakenBetween(
            MicrosecondsOf(timing.timestamp),
            Now() + static_cast<GraphClock::Microseconds>(timing.transport_usec), format_.sampleRate);
    return position;
}

// The old sound fades from the frame heard now plus a margin (see CutPlan). The overwrite reaches
// to the end of what was sent, so nothing of the old sound is left after the fade.
PulseStream::Overwrite PulseStream::FadeWhereHeard(const pa_timing_info& timing, Frames fadeFrames)
{
    const CutPlan::Position now = PositionOf(timing);
    Overwrite cut{CutPlan::For(now, {history_->Oldest(), history_->End()}, fadeFrames,
                               FramesIn(CutMarginMilliseconds * PA_USEC_PER_MSEC)),
                  {}};
    lastCut_ = LastCut{now, cut.plan};
    const auto channels = static_cast<std::size_t>(format_.Channels());
    cut.frames.resize(static_cast<std::size_t>(std::max<Frames>(history_->End() - cut.plan.from, 0)) *
                      channels);
    const auto fade = static_cast<std::size_t>(cut.plan.fadeFrames);
    history_->Copy(cut.plan.from, fade, cut.frames.data());
    SoundDecoder::FadeOut(cut.frames.data(), fade, fade, format_.Channels());
    return cut;
}

// Without a report of where the server is, the fade follows everything already sent, made from the
// old sound's continuation.
PulseStream::Overwrite PulseStream::FadeAfterTheEnd(Frames fadeFrames)
{
    const auto channels = static_cast<std::size_t>(format_.Channels());
    Overwrite cut{{history_->End(), 0}, std::vector<float>(static_cast<std::size_t>(fadeFrames) * channels)};
    if (phase_ == Phase::Playing)
        cut.plan.fadeFrames =
            static_cast<Frames>(sound_->Read(cut.frames.data(), static_cast<std::size_t>(fadeFrames)));
    const auto fade = static_cast<std::size_t>(cut.plan.fadeFrames);
    SoundDecoder::FadeOut(cut.frames.data(), fade, static_cast<std::size_t>(fadeFrames), format_.Channels());
    cut.frames.resize(fade * channels);
    return cut;
}

void PulseStream::CutTo(std::unique_ptr<SoundReader> next, const pa_timing_info* timing, int fadeMilliseconds)
{
    StopWaitingForTheEnd();
    const auto fadeFrames =
        static_cast<Frames>(SoundDecoder::FadeOutFrames(format_.sampleRate, fadeMilliseconds));
    Overwrite cut = timing ? FadeWhereHeard(*timing, fadeFrames) : FadeAfterTheEnd(fadeFrames);
    const auto channels = static_cast<std::size_t>(format_.Channels());

    sound_ = std::move(next);
    std::size_t got = 0;
    if (sound_) {
        // The next sound from its first frame, over the fade.
        std::vector<float> first(
            std::max(cut.frames.size(),
                     static_cast<std::size_t>(FramesIn(BufferMilliseconds * PA_USEC_PER_MSEC)) * channels));
        got = sound_->Read(first.data(), first.size() / channels);
        cut.frames.resize(std::max(cut.frames.size(), got * channels));
        for (std::size_t i = 0; i < got * channels; ++i)
            cut.frames[i] += first[i];
    }
    Write(cut.plan.from, cut.frames.data(), static_cast<Frames>(cut.frames.size() / channels));
    unaskedWrite_ = true;
    AskSinkLatency();
    if (sound_) {
        phase_ = Phase::Playing;
        writeAt_ = cut.plan.from + static_cast<Frames>(got);
        return;
    }
    phase_ = Phase::Ending;
    soundEnd_ = cut.plan.from + cut.plan.fadeFrames;
    if (!timing) {
        EndWhenHeard(soundEnd_);
        return;
    }
    TellEndAfter(static_cast<pa_usec_t>(cut.plan.untilFadeHeard) * PA_USEC_PER_SEC /
                 static_cast<pa_usec_t>(format_.sampleRate));
}

void PulseStream::Refill()
{
    if (phase_ == Phase::Creating || phase_ == Phase::Fresh)
        return;
    const std::size_t bytes = pa_stream_writable_size(stream_);
    if (bytes != static_cast<std::size_t>(-1))
        Fill(bytes);
}

// Frames go where the next frame belongs; after a cut that may be short of what was sent (silence
// past the new sound's frames read so far), and the server is told so.
void PulseStream::Write(Frames at, const float* frames, Frames count)
{
    if (count <= 0)
        return;
    const bool follows = at == history_->End();
    if (!follows)
        history_->RewindTo(at);
    pa_stream_write(stream_, frames, static_cast<std::size_t>(count) * frameBytes_, nullptr,
                    follows ? 0 : at * static_cast<Frames>(frameBytes_),
                    follows ? PA_SEEK_RELATIVE : PA_SEEK_ABSOLUTE);
    history_->Append(frames, static_cast<std::size_t>(count));
    writeAt_ = at + count;
}

void PulseStream::OnWritable(pa_stream*, std::size_t bytes, void* self)
{
    auto* stream = static_cast<PulseStream*>(self);
    if (stream->phase_ == Phase::Creating || stream->phase_ == Phase::Fresh)
        return;
    if (stream->allAskedWritten_ && !stream->unaskedWrite_)
        stream->clock_.Cycle(Now(), static_cast<Frames>(bytes / stream->frameBytes_));
    stream->unaskedWrite_ = false;
    stream->Fill(bytes);
}

void PulseStream::Fill(std::size_t bytes)
{
    if (phase_ == Phase::Playing)
        FillWithSound(bytes);
    else
        FillWithSilence(bytes);
    allAskedWritten_ = pa_stream_writable_size(stream_) == 0;
}

// Decodes straight into the server's memory, as much as it asked for and the reader has; what the
// reader does not have yet follows in Refill(). After the sound's last frame, silence follows.
void PulseStream::FillWithSound(std::size_t bytes)
{
    while (bytes >= frameBytes_) {
        if (sound_->Exhausted()) {
            phase_ = Phase::Ending;
            soundEnd_ = writeAt_;
            EndWhenHeard(soundEnd_);
            FillWithSilence(bytes);
            return;
        }
        void* data = nullptr;
        std::size_t size = bytes;
        if (pa_stream_begin_write(stream_, &data, &size) < 0 || !data)
            return;
        const std::size_t got = sound_->Read(static_cast<float*>(data), std::min(size, bytes) / frameBytes_);
        if (got == 0) {
            pa_stream_cancel_write(stream_);
            if (!sound_->Exhausted())
                return;
            continue;
        }
        Write(writeAt_, static_cast<const float*>(data), static_cast<Frames>(got));
        bytes -= got * frameBytes_;
    }
}

void PulseStream::FillWithSilence(std::size_t bytes)
{
    while (bytes >= frameBytes_) {
        void* data = nullptr;
        std::size_t size = bytes;
        if (pa_stream_begin_write(stream_, &data, &size) < 0 || !data)
            return;
        size = std::min(size, bytes) / frameBytes_ * frameBytes_;
        std::memset(data, 0, size);
        Write(writeAt_, static_cast<const float*>(data), static_cast<Frames>(size / frameBytes_));
        bytes -= size;
    }
}

// The sound's end is heard once the sink has played what it holds before it: the stream asks where
// the server is, and waits for that.
void PulseStream::EndWhenHeard(Frames end)
{
    soundEnd_ = end;
    if (!KeepUntilAnswered(pa_stream_update_timing_info(stream_, &PulseStream::OnTimingForTheEnd, this)))
        TellEndAfter(static_cast<pa_usec_t>(BufferMilliseconds) * PA_USEC_PER_MSEC);
}

void PulseStream::OnTimingForTheEnd(pa_stream* stream, int success, void* self)
{
    auto* owner = static_cast<PulseStream*>(self);
    if (owner->phase_ != Phase::Ending || owner->endHeard_)
        return; // a sound was cut in meanwhile, or the end is already timed
    const pa_timing_info* timing = success ? pa_stream_get_timing_info(stream) : nullptr;
    if (!timing || timing->read_index_corrupt) {
        owner->TellEndAfter(static_cast<pa_usec_t>(BufferMilliseconds) * PA_USEC_PER_MSEC);
        return;
    }
    const CutPlan::Position now = owner->PositionOf(*timing);
    const Frames heard = now.read - now.sinkLatency + now.sinceReport;
    owner->TellEndAfter(static_cast<pa_usec_t>(std::max<Frames>(owner->soundEnd_ - heard, 0)) *
                        PA_USEC_PER_SEC / static_cast<pa_usec_t>(owner->format_.sampleRate));
}

void PulseStream::TellEndAfter(pa_usec_t wait)
{
    StopWaitingForTheEnd();
    timeval at{};
    pa_timeval_add(pa_gettimeofday(&at), std::min(wait, LongestWait) + 2 * PA_USEC_PER_MSEC);
    endHeard_ = api_->time_new(api_, &at, &PulseStream::OnEndHeard, this);
}

void PulseStream::StopWaitingForTheEnd()
{
    if (!endHeard_)
        return;
    api_->time_free(endHeard_);
    endHeard_ = nullptr;
}

void PulseStream::OnEndHeard(pa_mainloop_api* api, pa_time_event* timer, const struct timeval*, void* self)
{
    auto* stream = static_cast<PulseStream*>(self);
    api->time_free(timer);
    stream->endHeard_ = nullptr;
    stream->sound_.reset();
    stream->phase_ = Phase::Silent;
    stream->listener_.SoundHeardToItsEnd();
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
        owner->BecomeReady();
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

// A server that hangs after the connection answers nothing about a new stream; it is given up like
// one that found no server, rather than heard whenever the server comes back.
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
