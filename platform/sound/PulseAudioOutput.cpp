// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/PulseAudioOutput.h"

#include "platform/sound/PulseConnection.h"
#include "platform/sound/PulseStream.h"
#include "platform/sound/SoundReader.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace plat
{

namespace
{
// How long the old sound plays on while the next one's file is being opened, before it fades out
// anyway; a file that takes longer (a slow share) is heard when it comes.
constexpr int ReaderGraceMilliseconds = 15;

void Wake(int fd)
{
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(fd, &one, sizeof one);
}

timeval In(int milliseconds)
{
    timeval at{};
    pa_timeval_add(pa_gettimeofday(&at), static_cast<pa_usec_t>(milliseconds) * PA_USEC_PER_MSEC);
    return at;
}
} // namespace

// Everything that talks to the server runs on one thread, in a pa_mainloop of its own. Requests
// reach it through a mailbox guarded by a mutex that is only held to swap the request, and an
// eventfd that wakes the loop; the readers wake it the same way. So the requesting thread never
// waits for the loop, the server or a file.
//
// On the thread there is at most one stream (`stream_`, see PulseStream) and at most one sound
// waiting for its turn (`next_`): its file being read, or the connection or a stream being made.
// A request owes the sound in the stream its end (`cutOwed_`). Every change (a request, a reader, the
// connection, the stream, a timer) runs Advance(), which takes the next step the rules allow:
//   - no stream: the waiting sound gets one, once read and connected;
//   - a stream being made: a waiting sound of its format takes its place there (nothing of the first
//     was played); otherwise the stream goes once made;
//   - a playing stream: with a fresh report of where the server is, a waiting sound of its format
//     is cut in where the listener is, over the old sound's fade; a sound of another format (or
//     none) has the old one fade out there, and waits for the stream to go.
class PulseAudioOutput::Engine final : private PulseStream::Listener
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

    void PostPlay(SoundFile file) { Post(Request::Play, std::move(file)); }
    void PostStop() { Post(Request::Stop, std::nullopt); }
    void PostQuit() { Post(Request::Quit, std::nullopt); }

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
    struct Timing {
        bool known = false; // answered
        bool valid = false; // with a report
        pa_timing_info info{};
    };

    void Post(Request request, std::optional<SoundFile> file);
    void TakeRequest();
    void Ask(std::optional<SoundFile> file);
    void Advance();
    void AdvancePlaying(bool nextReady);
    void StartStream();
    void HandOver();
    void EndStream();
    void DropNext();
    void StartWaitDeadline();
    void StopWaitDeadline();
    void StartGrace();
    void Report(Event event);
    void TearDown();

    void StreamReady() override;
    void StreamStarted() override;
    void StreamUnderflow() override;
    void StreamDone() override;
    void StreamTiming(const pa_timing_info* timing) override;

    static void OnWake(pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* self);
    static void OnWaitTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    static void OnGraceOver(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);

    // Shared with the requesting threads.
    int wakeFd_;
    std::mutex mailboxMutex_;
    Request request_ = Request::None;
    std::optional<SoundFile> requested_;
    std::mutex hookMutex_;
    EventHook hook_;
    std::mutex doneMutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;

    // The thread's own.
    pa_mainloop* loop_ = nullptr;
    pa_mainloop_api* api_ = nullptr;
    pa_io_event* wakeEvent_ = nullptr;
    std::unique_ptr<PulseConnection> connection_;
    std::unique_ptr<PulseStream> stream_;
    bool streamOwesEnded_ = false; // the sound in the stream has not been reported Ended
    bool cutOwed_ = false;
    Timing timing_;
    bool timingAsked_ = false;
    std::unique_ptr<SoundReader> next_;
    pa_time_event* waitDeadline_ = nullptr; // for `next_`, once read
    timeval waitUntil_{};
    pa_time_event* grace_ = nullptr;
};

// Requests collapse: only the latest counts, so a play followed by a stop before the thread woke
// up is a stop, and a quit wins over everything.
void PulseAudioOutput::Engine::Post(Request request, std::optional<SoundFile> file)
{
    std::optional<SoundFile> replaced;
    {
        std::lock_guard lock(mailboxMutex_);
        if (request_ == Request::Quit)
            return;
        replaced = std::move(requested_);
        request_ = request;
        requested_ = std::move(file);
    }
    Wake(wakeFd_);
}

void PulseAudioOutput::Engine::Run()
{
    loop_ = pa_mainloop_new();
    if (loop_) {
        api_ = pa_mainloop_get_api(loop_);
        wakeEvent_ = api_->io_new(api_, wakeFd_, PA_IO_EVENT_INPUT, &Engine::OnWake, this);
        connection_ = std::make_unique<PulseConnection>(
            api_, [this] { Advance(); }, [this] { DropNext(); });
        int result = 0;
        pa_mainloop_run(loop_, &result);
        TearDown();
    }
    std::lock_guard lock(doneMutex_);
    done_ = true;
    doneChanged_.notify_all();
}

// Nothing is reported from here on: whoever listened may be going away with the output. Readers
// still reading are let go.
void PulseAudioOutput::Engine::TearDown()
{
    SetEventHook(nullptr);
    next_.reset();
    stream_.reset();
    StopWaitDeadline();
    if (grace_)
        api_->time_free(grace_);
    connection_.reset();
    api_->io_free(wakeEvent_);
    pa_mainloop_free(loop_);
}

void PulseAudioOutput::Engine::OnWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self)
{
    std::uint64_t count = 0;
    [[maybe_unused]] auto got = ::read(fd, &count, sizeof count);
    auto* engine = static_cast<Engine*>(self);
    engine->TakeRequest();
    engine->Advance();
    if (engine->stream_)
        engine->stream_->Refill();
}

void PulseAudioOutput::Engine::TakeRequest()
{
    Request request;
    std::optional<SoundFile> file;
    {
        std::lock_guard lock(mailboxMutex_);
        request = request_;
        file = std::move(requested_);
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
    case Request::Stop:
        Ask(std::move(file));
        return;
    }
}

// A play request (a file) or a stop (none): whatever waited is given up, and the sound in the
// stream is owed its end.
void PulseAudioOutput::Engine::Ask(std::optional<SoundFile> file)
{
    DropNext();
    if (file)
        next_ = std::make_unique<SoundReader>(std::move(*file), [fd = wakeFd_] { Wake(fd); });
    cutOwed_ = stream_ && stream_->HasSound();
    timing_ = Timing{};
    timingAsked_ = false;
    StartGrace();
}

void PulseAudioOutput::Engine::Advance()
{
    if (next_ && next_->Progress() == SoundReader::State::Failed)
        DropNext();
    const bool nextReady = next_ && next_->Progress() == SoundReader::State::Ready;
    if (nextReady && !waitDeadline_)
        StartWaitDeadline();

    if (!stream_) {
        if (!nextReady)
            return;
        if (!connection_->Ready()) {
            if (!connection_->Connect())
                DropNext();
            return;
        }
        StartStream();
        return;
    }
    if (stream_->Creating()) {
        if (nextReady && stream_->Matches(*next_)) {
            HandOver();
        } else if (cutOwed_ && (!next_ || nextReady)) {
            stream_->GoWhenReady();
            cutOwed_ = false;
        }
        return;
    }
    if (stream_->Ready())
        AdvancePlaying(nextReady);
}

// A cut needs to know where the server is, so it waits for a fresh report; the old sound also
// plays on for a moment while the next one's file is being opened, so that the two meet in one cut.
void PulseAudioOutput::Engine::AdvancePlaying(bool nextReady)
{
    const bool cutIn = nextReady && stream_->Matches(*next_);
    const bool waitForReader = next_ && !nextReady && grace_;
    if (!cutIn && (!cutOwed_ || waitForReader))
        return;
    if (!timing_.known) {
        if (!timingAsked_) {
            timingAsked_ = true;
            stream_->AskTiming(); // may answer at once
        }
        return;
    }
    const Timing answer = timing_;
    const pa_timing_info* timing = answer.valid ? &answer.info : nullptr;
    timing_ = Timing{};
    timingAsked_ = false;
    cutOwed_ = false;
    if (!cutIn) {
        stream_->CutTo(nullptr, timing); // the stream goes once the fade is heard
        return;
    }
    StopWaitDeadline();
    stream_->CutTo(std::move(next_), timing);
    if (streamOwesEnded_)
        Report(Event::Ended);
    streamOwesEnded_ = true;
    if (stream_->Started())
        Report(Event::Started);
}

// A sound that waited (for its file, the connection, or the stream before to go) keeps its
// deadline: the time spent waiting for the server counts against it.
void PulseAudioOutput::Engine::StartStream()
{
    const timeval deadline = waitDeadline_ ? waitUntil_ : In(ConnectTimeoutMilliseconds);
    StopWaitDeadline();
    stream_ = PulseStream::Create(*connection_, api_, std::move(next_), deadline, *this);
    if (!stream_) {
        Report(Event::Dropped);
        return;
    }
    streamOwesEnded_ = true;
}

void PulseAudioOutput::Engine::HandOver()
{
    StopWaitDeadline(); // the stream's own deadline holds
    stream_->Hand(std::move(next_));
    if (streamOwesEnded_)
        Report(Event::Ended);
    streamOwesEnded_ = true;
    cutOwed_ = false;
}

// The stream goes, and with it its sound; the waiting sound (if any) gets its turn.
void PulseAudioOutput::Engine::EndStream()
{
    stream_.reset();
    cutOwed_ = false;
    timing_ = Timing{};
    timingAsked_ = false;
    if (streamOwesEnded_) {
        streamOwesEnded_ = false;
        Report(Event::Ended);
    }
    Advance();
}

void PulseAudioOutput::Engine::DropNext()
{
    StopWaitDeadline();
    if (!next_)
        return;
    next_.reset();
    Report(Event::Dropped);
}

void PulseAudioOutput::Engine::StreamReady()
{
    if (stream_->GoesWhenReady()) {
        EndStream(); // cut off while it was being made
        return;
    }
    Advance();
}

void PulseAudioOutput::Engine::StreamStarted()
{
    if (streamOwesEnded_)
        Report(Event::Started);
}

void PulseAudioOutput::Engine::StreamUnderflow()
{
    Report(Event::Underflow);
}

void PulseAudioOutput::Engine::StreamDone()
{
    EndStream();
}

// A report that failed still lets the cut go on, after everything sent (see PulseStream::CutTo).
void PulseAudioOutput::Engine::StreamTiming(const pa_timing_info* timing)
{
    if (!timingAsked_)
        return;
    timing_.known = true;
    timing_.valid = timing != nullptr;
    timing_.info = timing ? *timing : pa_timing_info{};
    Advance();
}

// --- Deadlines --------------------------------------------------------------------------------

// A sound gets its deadline for the server once its file is read: it may wait for the connection
// or for the stream before it, and either takes a hung server for ever.
void PulseAudioOutput::Engine::StartWaitDeadline()
{
    StopWaitDeadline();
    waitUntil_ = In(ConnectTimeoutMilliseconds);
    waitDeadline_ = api_->time_new(api_, &waitUntil_, &Engine::OnWaitTimeout, this);
}

void PulseAudioOutput::Engine::StopWaitDeadline()
{
    if (!waitDeadline_)
        return;
    api_->time_free(waitDeadline_);
    waitDeadline_ = nullptr;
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
    engine->connection_->GiveUpIfNotReady();
    engine->Advance();
}

void PulseAudioOutput::Engine::StartGrace()
{
    if (grace_)
        api_->time_free(grace_);
    const timeval at = In(ReaderGraceMilliseconds);
    grace_ = api_->time_new(api_, &at, &Engine::OnGraceOver, this);
}

void PulseAudioOutput::Engine::OnGraceOver(pa_mainloop_api* api, pa_time_event* timer, const struct timeval*,
                                           void* self)
{
    auto* engine = static_cast<Engine*>(self);
    api->time_free(timer);
    engine->grace_ = nullptr;
    engine->Advance();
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

// The loop ends within a moment: no file is read on its thread. The wait is bounded all the same,
// so that leaving the program never hangs.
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

bool PulseAudioOutput::Play(SoundFile file)
{
    if (engine_->Usable())
        engine_->PostPlay(std::move(file));
    return true;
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
