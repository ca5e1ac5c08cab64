// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/PipeWireOutput.h"

#include "platform/sound/PipeWireConnection.h"
#include "platform/sound/PipeWireStream.h"
#include "platform/sound/PulseAudioOutput.h"
#include "platform/sound/SoundDecoder.h"
#include "platform/sound/SoundEngine.h"
#include "platform/sound/SoundReader.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <pipewire/pipewire.h>
#include <string_view>

namespace plat
{

namespace
{
// A timer of the loop, armed for one expiry or not at all.
class Timer
{
public:
    Timer(pw_loop* loop, void (*fired)(void*, std::uint64_t), void* data)
        : loop_(loop), source_(pw_loop_add_timer(loop, fired, data))
    {
    }
    ~Timer()
    {
        if (source_)
            pw_loop_destroy_source(loop_, source_);
    }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    bool Armed() const { return armed_; }
    void Arm(std::chrono::microseconds after)
    {
        const auto at = std::max(after, std::chrono::microseconds(1));
        timespec value{};
        value.tv_sec = static_cast<time_t>(at.count() / 1000000);
        value.tv_nsec = static_cast<long>(at.count() % 1000000 * 1000);
        pw_loop_update_timer(loop_, source_, &value, nullptr, false);
        armed_ = true;
    }
    void Disarm()
    {
        if (!armed_)
            return;
        timespec zero{};
        pw_loop_update_timer(loop_, source_, &zero, nullptr, false);
        armed_ = false;
    }
    // The timer fired: it is no longer armed.
    void Fired() { armed_ = false; }

private:
    pw_loop* loop_;
    spa_source* source_;
    bool armed_ = false;
};

std::chrono::microseconds Milliseconds(int milliseconds)
{
    return std::chrono::milliseconds(milliseconds);
}

// A server on another machine (or several to choose from): anything but a local socket. A local
// socket is this machine's sound server, which is PipeWire's own service where PipeWire plays.
bool NamesRemoteServer(const char* pulseServer)
{
    if (!pulseServer || !*pulseServer)
        return false;
    const std::string_view name(pulseServer);
    const bool local = name.starts_with("unix:") || name.starts_with('/');
    return !local || name.find_first_of(" \t") != std::string_view::npos;
}

// PipeWire's library is set up once for the process, and left set up: its plugins stay loaded.
void InitPipeWire()
{
    static std::once_flag once;
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
}
} // namespace

// Everything that talks to the server runs on one thread, in a pw_main_loop of its own (but the
// rendering of the blocks, on the graph's data thread, see PipeWireStream). Requests reach it
// through the mailbox (see SoundEngine) and an event of the loop that wakes it; the readers wake it
// the same way.
//
// A request first finds its way: where the connection shows that PipeWire plays sound, it is
// played here; otherwise it goes to the PulseAudio output. Played here, there is at most one
// stream (`stream_`) and at most one sound waiting for its turn (`next_`): its file being read, or
// the connection or the stream being made. Every change runs Advance(), which takes the next step:
//   - no stream: a waiting sound has one made (and the connection first), while its file is read;
//   - a stream: the waiting sound, once read, goes into its mix at once, and is heard from the next
//     block the graph takes, over the old sound's fade; a stop has the old sound fade out there.
// After its last sound the stream plays silence, so that the next sound starts as fast, until it
// has been quiet for IdleMilliseconds: then it goes, and the sink may suspend.
class PipeWireOutput::Engine final : public SoundEngine, private PipeWireStream::Listener
{
public:
    Engine();
    ~Engine() override;

    bool Usable() const override { return loop_ && wake_; }

private:
    // Where the requests went last: what a stop has to reach.
    enum class Route { None, PipeWire, PulseAudio };
    // The sound in the stream, from the engine's side.
    enum class Sound {
        None,    // nothing in it, or what was is heard to its end
        Waiting, // in the mix, and the graph has not yet taken its first block
        Playing, // heard
        Ending,  // fading out after a stop, or while the next file is slow to open
    };

    void Wake() override;
    void Run() override;
    void TakeRequest();
    void Play(SoundFile file);
    void Stop();
    bool PipeWirePlaysSound();
    void Forward(std::optional<SoundFile> file);
    void TakeUp(SoundFile file);
    void Advance();
    void CutIn();
    void FadeOut(int fadeMilliseconds);
    void EndStream();
    void DropNext();
    void DropWaiting();
    void KeepOrLetGo();
    void ConnectionReady();
    void ConnectionLost();
    void TearDown();
    Frames FramesIn(int milliseconds) const;

    void BlockRendered(std::uint64_t serial, const SoundMix::Rendered& rendered,
                       std::chrono::microseconds heardIn) override;
    void StreamUnderflow(std::uint64_t serial) override;
    void StreamDone() override;

    static void OnWake(void* self, std::uint64_t);
    static void OnWaitTimeout(void* self, std::uint64_t);
    static void OnGraceOver(void* self, std::uint64_t);
    static void OnIdle(void* self, std::uint64_t);
    static void OnEndHeard(void* self, std::uint64_t);

    // Read once, where the output is made: the environment is not read on the engine's thread.
    const bool pulseServerNamed_ = NamesRemoteServer(std::getenv("PULSE_SERVER"));
    // Shared with the requesting threads and the readers.
    pw_main_loop* mainLoop_ = nullptr;
    pw_loop* loop_ = nullptr;
    spa_source* wake_ = nullptr;

    // The thread's own.
    std::unique_ptr<PipeWireConnection> connection_;
    std::unique_ptr<PipeWireStream> stream_;
    Sound sound_ = Sound::None;
    std::uint64_t soundCut_ = 0; // the cut of the stream's mix that put the sound in, or faded it out
    std::unique_ptr<SoundReader> next_;
    // A file asked for while the connection is being made: where it goes is not known yet.
    std::optional<SoundFile> waiting_;
    Route route_ = Route::None;
    std::shared_ptr<PulseAudioOutput> pulseAudio_;
    std::optional<Timer> waitDeadline_; // for the waiting sound, until the graph takes it
    std::optional<Timer> grace_;
    std::optional<Timer> idle_;
    std::optional<Timer> endHeard_;
};

PipeWireOutput::Engine::Engine()
{
    InitPipeWire();
    mainLoop_ = pw_main_loop_new(nullptr);
    if (!mainLoop_)
        return;
    loop_ = pw_main_loop_get_loop(mainLoop_);
    wake_ = pw_loop_add_event(loop_, &Engine::OnWake, this);
}

// The loop goes with its wake event, which a request may still signal until the output is gone.
PipeWireOutput::Engine::~Engine()
{
    if (mainLoop_)
        pw_main_loop_destroy(mainLoop_);
}

void PipeWireOutput::Engine::Wake()
{
    pw_loop_signal_event(loop_, wake_);
}

void PipeWireOutput::Engine::Run()
{
    connection_ = std::make_unique<PipeWireConnection>(
        loop_, [this] { ConnectionReady(); }, [this] { ConnectionLost(); });
    waitDeadline_.emplace(loop_, &Engine::OnWaitTimeout, this);
    grace_.emplace(loop_, &Engine::OnGraceOver, this);
    idle_.emplace(loop_, &Engine::OnIdle, this);
    endHeard_.emplace(loop_, &Engine::OnEndHeard, this);
    pw_main_loop_run(mainLoop_);
    TearDown();
}

// Nothing is reported from here on: whoever listened may be going away with the output. Readers
// still reading are let go.
void PipeWireOutput::Engine::TearDown()
{
    SetEventHook(nullptr);
    if (pulseAudio_)
        pulseAudio_->SetEventHook(nullptr);
    pulseAudio_.reset();
    next_.reset();
    waiting_.reset();
    stream_.reset();
    waitDeadline_.reset();
    grace_.reset();
    idle_.reset();
    endHeard_.reset();
    connection_.reset();
}

void PipeWireOutput::Engine::OnWake(void* self, std::uint64_t)
{
    auto* engine = static_cast<Engine*>(self);
    engine->TakeRequest();
    engine->Advance();
}

void PipeWireOutput::Engine::TakeRequest()
{
    std::optional<SoundFile> file;
    switch (SoundEngine::TakeRequest(file)) {
    case Request::None:
        return;
    case Request::Quit:
        pw_main_loop_quit(mainLoop_);
        return;
    case Request::Play:
        Play(std::move(*file));
        return;
    case Request::Stop:
        Stop();
        return;
    }
}

// --- Which server ------------------------------------------------------------------------------

// A request made while the connection is on its way waits for it; it finds its way then.
void PipeWireOutput::Engine::Play(SoundFile file)
{
    DropWaiting();
    if (!connection_->Ready() && !pulseServerNamed_)
        connection_->Connect(); // fails at once where no PipeWire listens
    if (connection_->Connecting()) {
        waiting_ = std::move(file); // there is no stream, nor a sound, without a connection
        waitDeadline_->Arm(Milliseconds(ConnectTimeoutMilliseconds));
        return;
    }
    if (!PipeWirePlaysSound()) {
        Forward(std::move(file));
        return;
    }
    TakeUp(std::move(file));
}

void PipeWireOutput::Engine::Stop()
{
    DropWaiting();
    if (route_ == Route::PulseAudio) {
        Forward(std::nullopt);
        return;
    }
    DropNext();
    FadeOut(StopFadeMilliseconds);
}

// A PulseAudio server elsewhere named in the environment is the user's choice, whatever runs here.
bool PipeWireOutput::Engine::PipeWirePlaysSound()
{
    return !pulseServerNamed_ && connection_->Ready() && connection_->ServesSound();
}

void PipeWireOutput::Engine::Forward(std::optional<SoundFile> file)
{
    if (route_ == Route::PipeWire) {
        DropNext();
        FadeOut(StopFadeMilliseconds);
    }
    route_ = Route::PulseAudio;
    if (!pulseAudio_) {
        pulseAudio_ = std::make_shared<PulseAudioOutput>();
        pulseAudio_->SetEventHook([this](Event event) { Report(event); });
    }
    if (file)
        pulseAudio_->Play(std::move(*file));
    else
        pulseAudio_->Stop();
}

void PipeWireOutput::Engine::ConnectionReady()
{
    if (!waiting_)
        return;
    waitDeadline_->Disarm();
    SoundFile file = std::move(*waiting_);
    waiting_.reset();
    Play(std::move(file));
    Advance();
}

// The stream went with the server; the waiting sound with it. The next request connects again.
void PipeWireOutput::Engine::ConnectionLost()
{
    DropWaiting();
    DropNext();
    EndStream();
}

// --- Playing here ------------------------------------------------------------------------------

// A play request: whatever waited is given up, and the new file is read in the stream's format.
void PipeWireOutput::Engine::TakeUp(SoundFile file)
{
    if (route_ == Route::PulseAudio && pulseAudio_)
        pulseAudio_->Stop();
    route_ = Route::PipeWire;
    DropNext();
    next_ = std::make_unique<SoundReader>(
        std::move(file), [this] { Wake(); }, SoundReader::Conversion::ToOutputFormat);
    if (stream_)
        next_->SetOutputFormat(stream_->Format());
    idle_->Disarm();
    if (stream_ && stream_->HasSound())
        grace_->Arm(Milliseconds(ReaderGraceMilliseconds));
}

void PipeWireOutput::Engine::Advance()
{
    if (next_ && next_->Progress() == SoundReader::State::Failed)
        DropNext();
    if (next_ && next_->Progress() != SoundReader::State::Opening && !waitDeadline_->Armed())
        waitDeadline_->Arm(Milliseconds(ConnectTimeoutMilliseconds));
    if (next_ && !stream_) {
        stream_ = PipeWireStream::Create(connection_->Core(), connection_->Format(), *this);
        if (!stream_) {
            DropNext();
            return;
        }
        next_->SetOutputFormat(stream_->Format());
    }
    if (next_ && next_->Progress() == SoundReader::State::Ready)
        CutIn();
    else if (next_ && !grace_->Armed())
        FadeOut(CutFadeMilliseconds); // the file is slow: the old sound does not wait for it
    KeepOrLetGo();
}

// The waiting sound goes into the mix, heard from the next block; the one there ends with it.
void PipeWireOutput::Engine::CutIn()
{
    grace_->Disarm();
    endHeard_->Disarm();
    if (sound_ != Sound::None)
        Report(Event::Ended);
    soundCut_ = stream_->CutTo(std::move(next_), FramesIn(CutFadeMilliseconds)).cut;
    sound_ = Sound::Waiting;
}

// The sound in the stream fades out from the next block on; it has ended once that is heard. One
// that fades already is left to its fade.
void PipeWireOutput::Engine::FadeOut(int fadeMilliseconds)
{
    if (!stream_ || sound_ == Sound::None || sound_ == Sound::Ending)
        return;
    const PipeWireStream::Cut cut = stream_->CutTo(nullptr, FramesIn(fadeMilliseconds));
    soundCut_ = cut.cut;
    if (cut.heard) {
        sound_ = Sound::Ending;
        return;
    }
    sound_ = Sound::None; // never heard: it simply goes
    Report(Event::Ended);
}

// Only the blocks of this stream since the last cut tell of the sound in it.
void PipeWireOutput::Engine::BlockRendered(std::uint64_t serial, const SoundMix::Rendered& rendered,
                                           std::chrono::microseconds heardIn)
{
    if (!stream_ || serial != stream_->Serial())
        return;
    stream_->FreeFinished();
    if (rendered.cut != soundCut_)
        return;
    if (rendered.started && sound_ == Sound::Waiting) {
        sound_ = Sound::Playing;
        waitDeadline_->Disarm();
        Report(Event::Started);
    }
    if (rendered.ended && sound_ != Sound::None) {
        const auto untilEnd =
            heardIn + std::chrono::microseconds(rendered.endOffset * 1000000 / stream_->Format().sampleRate);
        endHeard_->Arm(
            std::min<std::chrono::microseconds>(untilEnd, Milliseconds(LongestEndWaitMilliseconds)));
    }
}

void PipeWireOutput::Engine::StreamUnderflow(std::uint64_t serial)
{
    if (stream_ && serial == stream_->Serial() && (sound_ == Sound::Playing || sound_ == Sound::Ending))
        Report(Event::Underflow);
}

void PipeWireOutput::Engine::OnEndHeard(void* self, std::uint64_t)
{
    auto* engine = static_cast<Engine*>(self);
    engine->endHeard_->Fired();
    if (engine->sound_ != Sound::None && !(engine->stream_ && engine->stream_->HasSound())) {
        engine->sound_ = Sound::None;
        engine->Report(Event::Ended);
    }
    engine->Advance();
}

void PipeWireOutput::Engine::StreamDone()
{
    EndStream();
    Advance();
}

// The stream goes, and with it its sound.
void PipeWireOutput::Engine::EndStream()
{
    stream_.reset();
    endHeard_->Disarm();
    idle_->Disarm();
    if (sound_ != Sound::None) {
        sound_ = Sound::None;
        Report(Event::Ended);
    }
}

void PipeWireOutput::Engine::DropNext()
{
    if (!waiting_)
        waitDeadline_->Disarm();
    if (!next_)
        return;
    next_.reset();
    Report(Event::Dropped);
}

void PipeWireOutput::Engine::DropWaiting()
{
    if (!waiting_)
        return;
    waiting_.reset();
    waitDeadline_->Disarm();
    Report(Event::Dropped);
}

// A stream with nothing to play is kept for IdleMilliseconds, then let go.
void PipeWireOutput::Engine::KeepOrLetGo()
{
    const bool quiet = stream_ && !stream_->HasSound() && !next_ && sound_ == Sound::None;
    if (!quiet) {
        idle_->Disarm();
        return;
    }
    if (!idle_->Armed())
        idle_->Arm(Milliseconds(IdleMilliseconds));
}

void PipeWireOutput::Engine::OnIdle(void* self, std::uint64_t)
{
    auto* engine = static_cast<Engine*>(self);
    engine->idle_->Fired();
    engine->stream_.reset();
}

void PipeWireOutput::Engine::OnGraceOver(void* self, std::uint64_t)
{
    auto* engine = static_cast<Engine*>(self);
    engine->grace_->Fired();
    engine->Advance();
}

// A server that does not answer in time is treated like no server: a sound still waiting is
// dropped rather than heard late, and a stream whose sound the graph never took is given up. A
// connection still not made is given up, so the next request tries afresh.
void PipeWireOutput::Engine::OnWaitTimeout(void* self, std::uint64_t)
{
    auto* engine = static_cast<Engine*>(self);
    engine->waitDeadline_->Fired();
    engine->DropWaiting();
    engine->DropNext();
    engine->connection_->GiveUpIfNotReady();
    if (engine->stream_ && (engine->sound_ == Sound::Waiting ||
                            engine->stream_->CurrentPhase() == PipeWireStream::Phase::Connecting))
        engine->EndStream();
    engine->Advance();
}

Frames PipeWireOutput::Engine::FramesIn(int milliseconds) const
{
    return static_cast<Frames>(SoundDecoder::FadeOutFrames(stream_->Format().sampleRate, milliseconds));
}

// --- The output -------------------------------------------------------------------------------

PipeWireOutput::PipeWireOutput() : EngineOutput(std::make_shared<Engine>()) {}

} // namespace plat
