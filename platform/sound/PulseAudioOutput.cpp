#include "platform/sound/PulseAudioOutput.h"

#include "platform/sound/SampleHistory.h"
#include "platform/sound/SoundDecoder.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace plat
{

namespace
{
constexpr int SilenceAfterEndMilliseconds = 10;
// How far past the server's read position a cut-off starts its fade: room for the time the fade
// takes to reach the server.
constexpr int CutMarginMilliseconds = 10;
// How much of what was sent is kept for fading from; well over the server's buffer.
constexpr int HistoryMilliseconds = 4 * PulseAudioOutput::BufferMilliseconds;
} // namespace

// Everything that talks to the server runs on one thread, in a pa_mainloop of its own. Requests
// reach it through a mailbox guarded by a mutex that is only held to swap a pointer, and an eventfd
// that wakes the loop; so the requesting thread never waits for the loop, the server or a file.
//
// On the thread there is at most one sound with a stream (`playing_`) and at most one waiting for
// its turn (`next_`). A new request ends the one playing (a short fade, see EndPlaying) and the
// waiting one starts only after the sink has played that fade and the old stream is gone, so two
// sounds are never heard together.
class PulseAudioOutput::Engine
{
public:
    Engine() : wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~Engine()
    {
        if (wakeFd_ >= 0)
            ::close(wakeFd_);
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    bool Usable() const { return wakeFd_ >= 0; }

    void PostPlay(std::unique_ptr<SoundDecoder> sound) { Post(Request::Play, std::move(sound)); }
    void PostStop() { Post(Request::Stop, nullptr); }
    void PostQuit() { Post(Request::Quit, nullptr); }

    void SetEventHook(EventHook hook)
    {
        std::lock_guard lock(hookMutex_);
        hook_ = std::move(hook);
    }

    void Run();
    bool WaitUntilDone(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(doneMutex_);
        return doneChanged_.wait_for(lock, limit, [this] { return done_; });
    }

private:
    enum class Request { None, Play, Stop, Quit };

    struct Playing {
        pa_stream* stream = nullptr;
        std::unique_ptr<SoundDecoder> sound;
        std::unique_ptr<SampleHistory> history;
        std::size_t frameBytes = 0;
        bool started = false;
        bool ending = false;
        pa_time_event* readyDeadline = nullptr;
        pa_time_event* playedOut = nullptr;
    };

    void Post(Request request, std::unique_ptr<SoundDecoder> sound);
    void TakeRequest();

    void StartWaitDeadline();
    void ServerAnswered();
    void StartNext();
    bool ContextReady() const;
    void Connect();
    void DropNext();
    void CreateStream();
    void Fill(std::size_t bytes);
    void EndPlaying();
    void FadeOutInTheServer(const pa_timing_info& timing);
    void AppendFadeOut();
    void FinishWithSilence();
    void Drain();
    void Release(bool startNext = true);
    void Abandon(pa_stream* stream);
    void Report(Event event);
    void TearDown();

    static void OnWake(pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* self);
    static void OnContextState(pa_context* context, void* self);
    static void OnWaitTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnStreamTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    static void OnAbandonedState(pa_stream* stream, void* self);
    static void OnWritable(pa_stream* stream, std::size_t bytes, void* self);
    static void OnStarted(pa_stream* stream, void* self);
    static void OnUnderflow(pa_stream* stream, void* self);
    static void OnTimingForCut(pa_stream* stream, int success, void* self);
    static void OnDrained(pa_stream* stream, int success, void* self);
    static void OnTimingAfterDrain(pa_stream* stream, int success, void* self);
    static void OnPlayedOut(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);

    // Shared with the requesting threads.
    int wakeFd_;
    std::mutex mailboxMutex_;
    Request request_ = Request::None;
    std::unique_ptr<SoundDecoder> requested_;
    std::mutex hookMutex_;
    EventHook hook_;
    std::mutex doneMutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;

    // The thread's own.
    pa_mainloop* loop_ = nullptr;
    pa_mainloop_api* api_ = nullptr;
    pa_io_event* wakeEvent_ = nullptr;
    pa_context* context_ = nullptr;
    pa_time_event* waitDeadline_ = nullptr; // for `next_`
    timeval waitUntil_{};                   // when `waitDeadline_` fires
    std::unique_ptr<Playing> playing_;
    std::unique_ptr<SoundDecoder> next_;
    // Streams let go before the server had answered their creation; see Abandon.
    std::vector<pa_stream*> abandoned_;
};

// Requests collapse: only the latest counts, so a play followed by a stop before the thread woke
// up is a stop, and a quit wins over everything.
void PulseAudioOutput::Engine::Post(Request request, std::unique_ptr<SoundDecoder> sound)
{
    std::unique_ptr<SoundDecoder> replaced;
    {
        std::lock_guard lock(mailboxMutex_);
        if (request_ == Request::Quit)
            return;
        replaced = std::move(requested_);
        request_ = request;
        requested_ = std::move(sound);
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wakeFd_, &one, sizeof one);
    // `replaced` closes its file here, outside the lock.
}

void PulseAudioOutput::Engine::Run()
{
    loop_ = pa_mainloop_new();
    if (loop_) {
        api_ = pa_mainloop_get_api(loop_);
        wakeEvent_ = api_->io_new(api_, wakeFd_, PA_IO_EVENT_INPUT, &Engine::OnWake, this);
        int result = 0;
        pa_mainloop_run(loop_, &result);
        TearDown();
    }
    std::lock_guard lock(doneMutex_);
    done_ = true;
    doneChanged_.notify_all();
}

// Nothing is reported from here on: whoever listened may be going away with the output.
void PulseAudioOutput::Engine::TearDown()
{
    SetEventHook(nullptr);
    if (playing_)
        Release(false);
    for (pa_stream* stream : abandoned_) {
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
    }
    if (waitDeadline_)
        api_->time_free(waitDeadline_);
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    api_->io_free(wakeEvent_);
    pa_mainloop_free(loop_);
}

void PulseAudioOutput::Engine::OnWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self)
{
    std::uint64_t count = 0;
    [[maybe_unused]] auto got = ::read(fd, &count, sizeof count);
    static_cast<Engine*>(self)->TakeRequest();
}

void PulseAudioOutput::Engine::TakeRequest()
{
    Request request;
    std::unique_ptr<SoundDecoder> sound;
    {
        std::lock_guard lock(mailboxMutex_);
        request = request_;
        sound = std::move(requested_);
        if (request_ != Request::Quit)
            request_ = Request::None;
    }
    switch (request) {
    case Request::None:
        return;
    case Request::Quit:
        pa_mainloop_quit(loop_, 0);
        return;
    case Request::Play:
        DropNext();
        next_ = std::move(sound);
        StartWaitDeadline();
        EndPlaying();
        StartNext();
        return;
    case Request::Stop:
        DropNext();
        EndPlaying();
        return;
    }
}

// --- Connecting -------------------------------------------------------------------------------

// Every sound gets its own deadline to start: it may wait for the connection, or for the sound
// before it to end, and either takes a hung server for ever.
void PulseAudioOutput::Engine::StartWaitDeadline()
{
    if (waitDeadline_)
        api_->time_free(waitDeadline_);
    struct timeval deadline {
    };
    pa_timeval_add(pa_gettimeofday(&deadline), ConnectTimeoutMilliseconds * PA_USEC_PER_MSEC);
    waitDeadline_ = api_->time_new(api_, &deadline, &Engine::OnWaitTimeout, this);
    waitUntil_ = deadline;
}

// The server answered about the sound that is ending: it is alive, only slow (a sink with a long
// latency, a busy machine), so the sound waiting for that end gets a fresh deadline. Only a server
// that stops answering has it dropped.
void PulseAudioOutput::Engine::ServerAnswered()
{
    if (next_)
        StartWaitDeadline();
}

void PulseAudioOutput::Engine::StartNext()
{
    if (!next_ || playing_)
        return;
    if (ContextReady())
        CreateStream();
    else
        Connect();
}

bool PulseAudioOutput::Engine::ContextReady() const
{
    return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY;
}

// A context that failed (no server, or the server went away) is replaced by a new one, so the
// sound comes back with the server. One that is still connecting is left to finish.
void PulseAudioOutput::Engine::Connect()
{
    if (!context_ || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
        if (context_)
            pa_context_unref(context_);
        context_ = pa_context_new(api_, "Tonkaro");
        if (!context_) {
            DropNext();
            return;
        }
        pa_context_set_state_callback(context_, &Engine::OnContextState, this);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            DropNext();
            return;
        }
    }
}

void PulseAudioOutput::Engine::OnContextState(pa_context* context, void* self)
{
    auto* engine = static_cast<Engine*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        engine->StartNext();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        engine->DropNext();
        break;
    default:
        break;
    }
}

// A server that does not answer in time is treated like no server: a sound still waiting is
// dropped rather than heard late. A connection still not made is given up, so the next request
// tries afresh.
void PulseAudioOutput::Engine::OnWaitTimeout(pa_mainloop_api* api, pa_time_event* timer,
                                             const struct timeval*, void* self)
{
    auto* engine = static_cast<Engine*>(self);
    api->time_free(timer);
    engine->waitDeadline_ = nullptr;
    engine->DropNext();
    if (engine->context_ && !engine->ContextReady()) {
        pa_context_set_state_callback(engine->context_, nullptr, nullptr);
        pa_context_disconnect(engine->context_);
        pa_context_unref(engine->context_);
        engine->context_ = nullptr;
    }
}

void PulseAudioOutput::Engine::DropNext()
{
    if (!next_)
        return;
    next_.reset();
    Report(Event::Dropped);
}

// --- Streaming --------------------------------------------------------------------------------

void PulseAudioOutput::Engine::CreateStream()
{
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(next_->SampleRate()),
                              static_cast<std::uint8_t>(std::min(next_->Channels(), 255))};
    if (next_->Channels() > static_cast<int>(PA_CHANNELS_MAX) || !pa_sample_spec_valid(&spec)) {
        DropNext();
        return;
    }
    pa_channel_map map;
    pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_WAVEEX);
    pa_stream* stream = pa_stream_new(context_, "Sound", &spec, &map);
    if (!stream) {
        DropNext();
        return;
    }
    pa_stream_set_state_callback(stream, &Engine::OnStreamState, this);
    pa_stream_set_write_callback(stream, &Engine::OnWritable, this);
    pa_stream_set_started_callback(stream, &Engine::OnStarted, this);
    pa_stream_set_underflow_callback(stream, &Engine::OnUnderflow, this);

    // A small target latency keeps little of the sound in the server, so a cut-off is heard at once.
    pa_buffer_attr attr;
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(BufferMilliseconds * PA_USEC_PER_MSEC, &spec));
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    if (pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
        pa_stream_unref(stream);
        DropNext();
        return;
    }
    playing_ = std::make_unique<Playing>();
    playing_->stream = stream;
    // A sound that waited (for the connection, or for the stream before to go) keeps its own
    // deadline: the time spent waiting counts against it.
    struct timeval deadline = waitUntil_;
    if (waitDeadline_) {
        api_->time_free(waitDeadline_);
        waitDeadline_ = nullptr;
    } else {
        pa_timeval_add(pa_gettimeofday(&deadline), ConnectTimeoutMilliseconds * PA_USEC_PER_MSEC);
    }
    playing_->readyDeadline = api_->time_new(api_, &deadline, &Engine::OnStreamTimeout, this);
    playing_->frameBytes = pa_frame_size(&spec);
    playing_->history = std::make_unique<SampleHistory>(spec.channels, static_cast<std::size_t>(spec.rate) *
                                                                           HistoryMilliseconds / 1000);
    playing_->sound = std::move(next_);
}

void PulseAudioOutput::Engine::OnStreamState(pa_stream* stream, void* self)
{
    auto* engine = static_cast<Engine*>(self);
    if (!engine->playing_ || engine->playing_->stream != stream)
        return;
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY && engine->playing_->readyDeadline) {
        engine->api_->time_free(engine->playing_->readyDeadline);
        engine->playing_->readyDeadline = nullptr;
    }
    if (state == PA_STREAM_READY && engine->playing_->ending) {
        engine->Release(); // cut off while it was being created
        return;
    }
    // A failed stream usually means the server went away; the waiting sound goes with it, and the
    // next request connects again.
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
        engine->Release(false);
        engine->DropNext();
    }
}

// A server that hangs after the connection answers nothing about a new stream; its sound is given
// up like one that found no server, rather than heard whenever the server comes back.
void PulseAudioOutput::Engine::OnStreamTimeout(pa_mainloop_api* api, pa_time_event* timer,
                                               const struct timeval*, void* self)
{
    auto* engine = static_cast<Engine*>(self);
    api->time_free(timer);
    if (!engine->playing_ || engine->playing_->readyDeadline != timer)
        return;
    engine->playing_->readyDeadline = nullptr;
    engine->Release();
}

void PulseAudioOutput::Engine::OnWritable(pa_stream* stream, std::size_t bytes, void* self)
{
    auto* engine = static_cast<Engine*>(self);
    if (engine->playing_ && engine->playing_->stream == stream && !engine->playing_->ending)
        engine->Fill(bytes);
}

void PulseAudioOutput::Engine::OnStarted(pa_stream* stream, void* self)
{
    auto* engine = static_cast<Engine*>(self);
    if (!engine->playing_ || engine->playing_->stream != stream || engine->playing_->started)
        return;
    engine->playing_->started = true;
    engine->Report(Event::Started);
}

void PulseAudioOutput::Engine::OnUnderflow(pa_stream* stream, void* self)
{
    auto* engine = static_cast<Engine*>(self);
    if (engine->playing_ && engine->playing_->stream == stream && !engine->playing_->ending)
        engine->Report(Event::Underflow);
}

// Decodes straight into the server's memory, as much as it asked for; at the end of the file the
// stream drains, so the last frames are heard before it goes.
void PulseAudioOutput::Engine::Fill(std::size_t bytes)
{
    Playing& p = *playing_;
    while (bytes >= p.frameBytes) {
        void* data = nullptr;
        std::size_t size = bytes;
        if (pa_stream_begin_write(p.stream, &data, &size) < 0 || !data)
            return;
        const std::size_t frames = std::min(size, bytes) / p.frameBytes;
        if (frames == 0) {
            pa_stream_cancel_write(p.stream);
            return;
        }
        const std::size_t got = p.sound->Read(static_cast<float*>(data), frames);
        if (got == 0) {
            pa_stream_cancel_write(p.stream);
            FinishWithSilence();
            return;
        }
        p.history->Append(static_cast<const float*>(data), got);
        pa_stream_write(p.stream, data, got * p.frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
        bytes -= got * p.frameBytes;
    }
}

// Cut-off and stop. A stream that is not ready yet has played nothing and simply goes. Otherwise
// the sound should end at once, not after what the server still holds, and without a click: so the
// fade is written over the server's buffer just ahead of where the server reads, made from the
// very frames that are there, which keeps the signal continuous down to silence. Where that
// position is comes from a fresh timing report.
void PulseAudioOutput::Engine::EndPlaying()
{
    if (!playing_ || playing_->ending)
        return;
    Playing& p = *playing_;
    const pa_stream_state_t state = pa_stream_get_state(p.stream);
    if (state == PA_STREAM_CREATING) {
        // It goes once ready (or at its ready deadline), before the next sound gets a stream, so
        // that the server never holds two of ours.
        p.ending = true;
        return;
    }
    if (state != PA_STREAM_READY) {
        Release();
        return;
    }
    p.ending = true;
    pa_operation* timing = pa_stream_update_timing_info(p.stream, &Engine::OnTimingForCut, this);
    if (!timing) {
        AppendFadeOut();
        return;
    }
    pa_operation_unref(timing);
}

void PulseAudioOutput::Engine::OnTimingForCut(pa_stream* stream, int success, void* self)
{
    auto* engine = static_cast<Engine*>(self);
    if (!engine->playing_ || engine->playing_->stream != stream)
        return;
    engine->ServerAnswered();
    const pa_timing_info* timing = success ? pa_stream_get_timing_info(stream) : nullptr;
    if (timing && !timing->read_index_corrupt)
        engine->FadeOutInTheServer(*timing);
    else
        engine->AppendFadeOut();
}

void PulseAudioOutput::Engine::FadeOutInTheServer(const pa_timing_info& timing)
{
    Playing& p = *playing_;
    const int rate = p.sound->SampleRate();
    const auto framesIn = [rate](pa_usec_t usec) {
        return static_cast<std::int64_t>(usec * rate / PA_USEC_PER_SEC);
    };
    struct timeval now {
    };
    const pa_usec_t sinceReport = pa_timeval_diff(pa_gettimeofday(&now), &timing.timestamp);
    const std::int64_t read = timing.read_index / static_cast<std::int64_t>(p.frameBytes);
    const std::int64_t from = read + framesIn(sinceReport + CutMarginMilliseconds * PA_USEC_PER_MSEC);
    const std::size_t fadeFrames = p.sound->FadeOutFrames();
    const std::size_t silenceFrames = static_cast<std::size_t>(rate) * SilenceAfterEndMilliseconds / 1000;

    // What follows the fade in the buffer becomes silence, so nothing of the old sound is left.
    const auto frames =
        static_cast<std::size_t>(std::max<std::int64_t>(p.history->End() - from, 0)) + silenceFrames;
    std::vector<float> overwrite(frames * p.sound->Channels(), 0.0f);
    if (frames < fadeFrames + silenceFrames || !p.history->Copy(from, fadeFrames, overwrite.data())) {
        AppendFadeOut(); // little is left in the server: the fade simply follows it
        return;
    }
    for (std::size_t i = 0; i < fadeFrames; ++i) {
        const float gain = SoundDecoder::FadeOutGain(i, fadeFrames);
        for (int c = 0; c < p.sound->Channels(); ++c)
            overwrite[i * p.sound->Channels() + c] *= gain;
    }
    pa_stream_write(p.stream, overwrite.data(), overwrite.size() * sizeof(float), nullptr,
                    from * static_cast<std::int64_t>(p.frameBytes), PA_SEEK_ABSOLUTE);

    // The stream goes once the sink has played the fade. What a resampler may still hold of it is
    // next to silence, so no silence has to push it through.
    const pa_usec_t untilRead = pa_bytes_to_usec(
        static_cast<std::uint64_t>(from - read + static_cast<std::int64_t>(fadeFrames)) * p.frameBytes,
        pa_stream_get_sample_spec(p.stream));
    const pa_usec_t wait = (untilRead > sinceReport ? untilRead - sinceReport : 0) +
                           std::min<pa_usec_t>(timing.sink_usec, 500 * PA_USEC_PER_MSEC) +
                           2 * PA_USEC_PER_MSEC;
    struct timeval at = now;
    pa_timeval_add(&at, wait);
    p.playedOut = api_->time_new(api_, &at, &Engine::OnPlayedOut, this);
}

// The fade follows everything already sent.
void PulseAudioOutput::Engine::AppendFadeOut()
{
    Playing& p = *playing_;
    std::vector<float> fade(p.sound->FadeOutFrames() * p.sound->Channels());
    const std::size_t got = p.sound->ReadFadeOut(fade.data(), p.sound->FadeOutFrames());
    if (got > 0)
        pa_stream_write(p.stream, fade.data(), got * p.frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
    FinishWithSilence();
}

// The server's resampler holds back the last few frames of a sound whose rate is not the sink's
// until more data pushes them through; a little silence after the end makes them heard.
void PulseAudioOutput::Engine::FinishWithSilence()
{
    Playing& p = *playing_;
    const std::size_t frames =
        static_cast<std::size_t>(p.sound->SampleRate()) * SilenceAfterEndMilliseconds / 1000;
    std::vector<float> silence(frames * p.sound->Channels(), 0.0f);
    pa_stream_write(p.stream, silence.data(), silence.size() * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
    Drain();
}

void PulseAudioOutput::Engine::Drain()
{
    playing_->ending = true;
    pa_operation* drain = pa_stream_drain(playing_->stream, &Engine::OnDrained, this);
    if (!drain) {
        Release();
        return;
    }
    pa_operation_unref(drain);
}

// The server acknowledges a drain when the sink has taken the last frame, which is still in the
// sink's own buffer; leaving now would make the server take it back unheard (a click). So the
// stream stays until the sink's latency has passed.
void PulseAudioOutput::Engine::OnDrained(pa_stream* stream, int, void* self)
{
    auto* engine = static_cast<Engine*>(self);
    if (!engine->playing_ || engine->playing_->stream != stream)
        return;
    engine->ServerAnswered();
    pa_operation* timing = pa_stream_update_timing_info(stream, &Engine::OnTimingAfterDrain, self);
    if (!timing) {
        engine->Release();
        return;
    }
    pa_operation_unref(timing);
}

void PulseAudioOutput::Engine::OnTimingAfterDrain(pa_stream* stream, int success, void* self)
{
    auto* engine = static_cast<Engine*>(self);
    if (!engine->playing_ || engine->playing_->stream != stream)
        return;
    engine->ServerAnswered();
    const pa_timing_info* timing = success ? pa_stream_get_timing_info(stream) : nullptr;
    const pa_usec_t latency = std::min<pa_usec_t>(timing ? timing->sink_usec : 0, 500 * PA_USEC_PER_MSEC);
    struct timeval at {
    };
    pa_timeval_add(pa_gettimeofday(&at), latency + 2 * PA_USEC_PER_MSEC);
    engine->playing_->playedOut = engine->api_->time_new(engine->api_, &at, &Engine::OnPlayedOut, self);
}

void PulseAudioOutput::Engine::OnPlayedOut(pa_mainloop_api*, pa_time_event*, const struct timeval*,
                                           void* self)
{
    static_cast<Engine*>(self)->Release();
}

// The stream goes, and with it the sound; the waiting sound (if any) gets its turn.
void PulseAudioOutput::Engine::Release(bool startNext)
{
    if (playing_->readyDeadline)
        api_->time_free(playing_->readyDeadline);
    if (playing_->playedOut)
        api_->time_free(playing_->playedOut);
    pa_stream* stream = playing_->stream;
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_set_started_callback(stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream, nullptr, nullptr);
    if (pa_stream_get_state(stream) == PA_STREAM_CREATING) {
        Abandon(stream);
    } else {
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
    }
    playing_.reset();
    Report(Event::Ended);
    if (startNext)
        StartNext();
}

// A stream cannot be disconnected before the server has answered its creation; the context would
// keep it, and it would turn up on the server later, for as long as the connection lasts. So it
// is kept until that answer and disconnected then. It never gets a frame, so it is never heard.
void PulseAudioOutput::Engine::Abandon(pa_stream* stream)
{
    pa_stream_set_state_callback(stream, &Engine::OnAbandonedState, this);
    abandoned_.push_back(stream);
}

void PulseAudioOutput::Engine::OnAbandonedState(pa_stream* stream, void* self)
{
    auto* engine = static_cast<Engine*>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        pa_stream_disconnect(stream); // it ends as terminated
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        std::erase(engine->abandoned_, stream);
        pa_stream_unref(stream); // the library holds its own reference during this call
        break;
    default:
        break;
    }
}

void PulseAudioOutput::Engine::Report(Event event)
{
    std::lock_guard lock(hookMutex_);
    if (hook_)
        hook_(event);
}

// --- The output -------------------------------------------------------------------------------

PulseAudioOutput::PulseAudioOutput() : engine_(std::make_shared<Engine>())
{
    if (!engine_->Usable())
        return;
    // The thread keeps the engine alive, so it may outlive this object if it has to be let go.
    thread_ = std::thread([engine = engine_] { engine->Run(); });
}

// The loop ends within a moment; only a thread stuck in a file read (a hung network share) is let
// go, so that leaving the program never hangs.
PulseAudioOutput::~PulseAudioOutput()
{
    if (!thread_.joinable())
        return;
    engine_->PostQuit();
    if (engine_->WaitUntilDone(std::chrono::milliseconds(500)))
        thread_.join();
    else
        thread_.detach();
}

void PulseAudioOutput::Play(std::unique_ptr<SoundDecoder> sound)
{
    if (engine_->Usable())
        engine_->PostPlay(std::move(sound));
}

void PulseAudioOutput::Stop()
{
    if (engine_->Usable())
        engine_->PostStop();
}

void PulseAudioOutput::SetEventHook(EventHook hook)
{
    engine_->SetEventHook(std::move(hook));
}

} // namespace plat
