// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/PulseAudioOutput.h"

#include "platform/sound/PulseConnection.h"
#include "platform/sound/PulseStream.h"
#include "platform/sound/SoundEngine.h"
#include "platform/sound/SoundReader.h"

#include <cstdint>
#include <optional>
#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace plat
{

namespace
{
void WakeLoop(int fd)
{
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(fd, &one, sizeof one);
}

timeval After(int milliseconds)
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
// On the thread there is at most one stream (`stream_`, see PulseStream), in the sink's format,
// and at most one sound waiting for its turn (`next_`): its file being read, or the connection or
// the stream being made. Every change (a request, a reader, the connection, the stream, a timer)
// runs Advance(), which takes the next step the rules allow:
//   - no stream: a waiting sound has one made (and the connection first), while its file is read;
//   - a fresh stream: the waiting sound, once read, starts it from its first frame;
//   - a running stream: with a fresh report of where the server is, the waiting sound is cut in
//     just past what the server has taken, over the old sound's fade; a stop has the old sound
//     fade out there.
// After its last sound the stream plays silence, so that the next sound is a cut as well, until it
// has been quiet for IdleMilliseconds: then it goes, and the sink may suspend.
class PulseAudioOutput::Engine final : public SoundEngine, private PulseStream::Listener
{
public:
    Engine() : wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~Engine() override
    {
        if (wakeFd_ >= 0)
            ::close(wakeFd_);
    }

    bool Usable() const override { return wakeFd_ >= 0; }

private:
    // What the latest request still owes the sound in the stream.
    enum class Owed {
        Nothing,
        End,        // it has to end: fade out, or make way for the next sound
        WhereAsked, // ... and a report of where the server is was asked for
        WhereKnown, // ... and the report came (or the server could give none)
    };

    void Wake() override;
    void Run() override;
    void TakeRequest();
    void TakeUp(std::optional<SoundFile> file);
    void Advance();
    void AdvanceRunning();
    void StartStream();
    void StartSound();
    void CutIn(bool withNext);
    void EndStream();
    void DropNext();
    void KeepOrLetGo();
    void StartWaitDeadline();
    void StopWaitDeadline();
    void StartGrace();
    void StartTimer(pa_time_event*& timer, int milliseconds, pa_time_event_cb_t fired);
    void StopTimer(pa_time_event*& timer);
    void TearDown();

    void StreamReady() override;
    void StreamStarted() override;
    void StreamUnderflow() override;
    void SoundHeardToItsEnd() override;
    void StreamDone() override;
    void StreamTiming(const pa_timing_info* timing) override;

    static void OnWake(pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* self);
    static void OnWaitTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    static void OnGraceOver(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    static void OnIdle(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);

    // Shared with the requesting threads and the readers.
    int wakeFd_;

    // The thread's own.
    pa_mainloop* loop_ = nullptr;
    pa_mainloop_api* api_ = nullptr;
    pa_io_event* wakeEvent_ = nullptr;
    std::unique_ptr<PulseConnection> connection_;
    std::unique_ptr<PulseStream> stream_;
    bool soundInStream_ = false; // the stream holds a sound whose end has not been reported
    Owed owed_ = Owed::Nothing;
    std::optional<pa_timing_info> where_; // the report, when it came with one
    std::unique_ptr<SoundReader> next_;
    // The waiting sound is the stream's: it waits for no sound to end, only for the server, so if
    // it goes unheard it has ended (in the stream) rather than been dropped (before any).
    bool nextHeld_ = false;
    pa_time_event* waitDeadline_ = nullptr; // for `next_`, once its file is open
    timeval waitUntil_{};
    pa_time_event* grace_ = nullptr;
    pa_time_event* idle_ = nullptr;
};

void PulseAudioOutput::Engine::Wake()
{
    WakeLoop(wakeFd_);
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
}

// Nothing is reported from here on: whoever listened may be going away with the output. Readers
// still reading are let go.
void PulseAudioOutput::Engine::TearDown()
{
    SetEventHook(nullptr);
    next_.reset();
    stream_.reset();
    StopWaitDeadline();
    StopTimer(grace_);
    StopTimer(idle_);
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
    std::optional<SoundFile> file;
    switch (SoundEngine::TakeRequest(file)) {
    case Request::None:
        return;
    case Request::Quit:
        pa_mainloop_quit(loop_, 0);
        return;
    case Request::Play:
    case Request::Stop:
        TakeUp(std::move(file));
        return;
    }
}

// A play request (a file) or a stop (none): whatever waited is given up, and the sound in the
// stream is owed its end. The new file is read in the format of the stream, once there is one.
void PulseAudioOutput::Engine::TakeUp(std::optional<SoundFile> file)
{
    DropNext();
    if (file) {
        next_ = std::make_unique<SoundReader>(
            std::move(*file), [fd = wakeFd_] { WakeLoop(fd); }, SoundReader::Conversion::ToOutputFormat);
        StopTimer(idle_);
    }
    owed_ = stream_ && stream_->HasSound() ? Owed::End : Owed::Nothing;
    where_.reset();
    StartGrace();
}

void PulseAudioOutput::Engine::Advance()
{
    if (next_ && next_->Progress() == SoundReader::State::Failed)
        DropNext();
    if (next_ && next_->Progress() != SoundReader::State::Opening && !waitDeadline_)
        StartWaitDeadline();

    if (!stream_) {
        if (!next_)
            return;
        if (!connection_->Ready()) {
            if (!connection_->Connect())
                DropNext();
            return;
        }
        StartStream();
        return;
    }
    if (stream_->CurrentPhase() == PulseStream::Phase::Creating)
        return;
    if (next_) {
        next_->SetOutputFormat(stream_->Format());
        if (next_->Progress() == SoundReader::State::Ready && !next_->ConvertsTo(stream_->Format()))
            DropNext(); // read for a stream that is gone, in another format
    }
    if (stream_->CurrentPhase() == PulseStream::Phase::Fresh) {
        if (next_ && next_->Progress() == SoundReader::State::Ready)
            StartSound();
        KeepOrLetGo();
        return;
    }
    AdvanceRunning();
    KeepOrLetGo();
}

// A cut needs to know where the server is, so it waits for a fresh report; the old sound also
// plays on for a moment while the next one's file is being opened, so that the two meet in one cut.
void PulseAudioOutput::Engine::AdvanceRunning()
{
    const bool nextReady = next_ && next_->Progress() == SoundReader::State::Ready;
    if (nextReady && !stream_->HasSound())
        nextHeld_ = true;
    const bool waitForReader = next_ && !nextReady && grace_;
    const bool endOld = owed_ != Owed::Nothing && !waitForReader;
    if (!nextReady && !endOld)
        return;
    if (!nextReady && !stream_->HasSound()) {
        owed_ = Owed::Nothing; // it ended by itself meanwhile
        return;
    }
    if (owed_ == Owed::Nothing || owed_ == Owed::End) {
        owed_ = Owed::WhereAsked;
        stream_->AskTiming(); // may answer at once
        return;
    }
    if (owed_ == Owed::WhereKnown)
        CutIn(nextReady);
}

void PulseAudioOutput::Engine::CutIn(bool withNext)
{
    const std::optional<pa_timing_info> where = where_;
    owed_ = Owed::Nothing;
    where_.reset();
    if (!withNext) {
        stream_->CutTo(nullptr, where ? &*where : nullptr,
                       StopFadeMilliseconds); // Ended once the fade is heard
        return;
    }
    StopWaitDeadline();
    stream_->CutTo(std::move(next_), where ? &*where : nullptr, CutFadeMilliseconds);
    nextHeld_ = false;
    if (soundInStream_)
        Report(Event::Ended);
    soundInStream_ = true;
    if (stream_->Started())
        Report(Event::Started);
}

// The first sound of a fresh stream needs no report: nothing was sent before it.
void PulseAudioOutput::Engine::StartSound()
{
    StopWaitDeadline();
    owed_ = Owed::Nothing;
    where_.reset();
    stream_->Start(std::move(next_));
    nextHeld_ = false;
    soundInStream_ = true;
    if (stream_->Started())
        Report(Event::Started);
}

// A sound that waited (for its file, or the connection) keeps its deadline: the time spent waiting
// for the server counts against it.
void PulseAudioOutput::Engine::StartStream()
{
    const timeval deadline = waitDeadline_ ? waitUntil_ : After(ConnectTimeoutMilliseconds);
    stream_ = PulseStream::Create(*connection_, api_, deadline, *this);
    if (!stream_)
        DropNext();
}

// The stream goes, and with it its sound; the waiting sound (if any) gets a new one.
void PulseAudioOutput::Engine::EndStream()
{
    stream_.reset();
    owed_ = Owed::Nothing;
    where_.reset();
    nextHeld_ = false;
    StopTimer(idle_);
    if (soundInStream_) {
        soundInStream_ = false;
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
    Report(nextHeld_ ? Event::Ended : Event::Dropped);
    nextHeld_ = false;
}

// A stream with nothing to play is kept for IdleMilliseconds, then let go.
void PulseAudioOutput::Engine::KeepOrLetGo()
{
    const bool quiet = stream_ && !stream_->HasSound() && !next_ && owed_ == Owed::Nothing;
    if (!quiet) {
        StopTimer(idle_);
        return;
    }
    if (!idle_)
        StartTimer(idle_, IdleMilliseconds, &Engine::OnIdle);
}

void PulseAudioOutput::Engine::OnIdle(pa_mainloop_api* api, pa_time_event* timer, const struct timeval*,
                                      void* self)
{
    auto* engine = static_cast<Engine*>(self);
    api->time_free(timer);
    engine->idle_ = nullptr;
    engine->stream_.reset();
}

void PulseAudioOutput::Engine::StreamReady()
{
    Advance();
}

void PulseAudioOutput::Engine::StreamStarted()
{
    if (soundInStream_)
        Report(Event::Started);
}

void PulseAudioOutput::Engine::StreamUnderflow()
{
    Report(Event::Underflow);
}

void PulseAudioOutput::Engine::SoundHeardToItsEnd()
{
    if (soundInStream_) {
        soundInStream_ = false;
        Report(Event::Ended);
    }
    Advance();
}

void PulseAudioOutput::Engine::StreamDone()
{
    EndStream();
}

// A report that failed still lets the cut go on, after everything sent (see PulseStream::CutTo).
void PulseAudioOutput::Engine::StreamTiming(const pa_timing_info* timing)
{
    if (owed_ != Owed::WhereAsked)
        return;
    owed_ = Owed::WhereKnown;
    if (timing)
        where_ = *timing;
    Advance();
}

// --- Deadlines --------------------------------------------------------------------------------

// A sound gets its deadline for the server once its file is open: it may wait for the connection,
// the stream or a report of where the server is, and a hung server keeps any of them for ever.
void PulseAudioOutput::Engine::StartWaitDeadline()
{
    StopWaitDeadline();
    waitUntil_ = After(ConnectTimeoutMilliseconds);
    waitDeadline_ = api_->time_new(api_, &waitUntil_, &Engine::OnWaitTimeout, this);
}

void PulseAudioOutput::Engine::StopWaitDeadline()
{
    StopTimer(waitDeadline_);
}

void PulseAudioOutput::Engine::StartTimer(pa_time_event*& timer, int milliseconds, pa_time_event_cb_t fired)
{
    StopTimer(timer);
    const timeval at = After(milliseconds);
    timer = api_->time_new(api_, &at, fired, this);
}

void PulseAudioOutput::Engine::StopTimer(pa_time_event*& timer)
{
    if (!timer)
        return;
    api_->time_free(timer);
    timer = nullptr;
}

// A server that does not answer in time is treated like no server: a sound still waiting is
// dropped rather than heard late, and a stream the server left unanswered is given up. A
// connection still not made is given up, so the next request tries afresh.
void PulseAudioOutput::Engine::OnWaitTimeout(pa_mainloop_api* api, pa_time_event* timer,
                                             const struct timeval*, void* self)
{
    auto* engine = static_cast<Engine*>(self);
    api->time_free(timer);
    engine->waitDeadline_ = nullptr;
    engine->DropNext();
    engine->connection_->GiveUpIfNotReady();
    if (engine->stream_ && (engine->owed_ == Owed::WhereAsked ||
                            engine->stream_->CurrentPhase() == PulseStream::Phase::Creating)) {
        engine->EndStream();
        return;
    }
    engine->Advance();
}

void PulseAudioOutput::Engine::StartGrace()
{
    StartTimer(grace_, ReaderGraceMilliseconds, &Engine::OnGraceOver);
}

void PulseAudioOutput::Engine::OnGraceOver(pa_mainloop_api* api, pa_time_event* timer, const struct timeval*,
                                           void* self)
{
    auto* engine = static_cast<Engine*>(self);
    api->time_free(timer);
    engine->grace_ = nullptr;
    engine->Advance();
}

// --- The output -------------------------------------------------------------------------------

PulseAudioOutput::PulseAudioOutput() : EngineOutput(std::make_shared<Engine>()) {}

} // namespace plat
