// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/CutPlan.h"
#include "platform/sound/GraphClock.h"
#include "platform/sound/OutputFormat.h"
#include "platform/sound/SampleHistory.h"

#include <memory>
#include <optional>
#include <pulse/pulseaudio.h>
#include <vector>

namespace plat
{

class PulseConnection;
class SoundReader;

// The one playback stream on the server, in the sink's own rate and speakers (float samples), so
// that every sound, whatever its file's format, goes into it: the sounds are converted to its
// format as they are read (see SoundReader). A sound that follows another is cut in just past what
// the server has taken (see CutTo); after a sound, the stream plays silence, so that the next one is a cut
// too and costs no new stream. The owner lets it go when it has been silent for a while.
class PulseStream
{
public:
    static constexpr int BufferMilliseconds = 50;

    enum class Phase {
        Creating, // asked of the server, not yet made
        Fresh,    // made, and nothing written yet
        Playing,  // a sound goes into it
        Ending,   // the sound's last frame (or its fade) is written, and not yet heard
        Silent,   // silence goes into it
    };

    // What the stream tells its owner, on the output's thread.
    class Listener
    {
    public:
        virtual void StreamReady() = 0;
        virtual void StreamStarted() = 0;
        virtual void StreamUnderflow() = 0;
        // The sound in it has been heard to its end (played out, or faded out by a cut to silence).
        virtual void SoundHeardToItsEnd() = 0;
        // It failed, or the server went away: it has to go.
        virtual void StreamDone() = 0;
        virtual void StreamTiming(const pa_timing_info* timing) = 0;

    protected:
        ~Listener() = default;
    };

    // Asks the server for a stream at the default sink's rate and speakers; nullptr when it refuses
    // at once. A stream the server has not made by `readyBy` is done.
    static std::unique_ptr<PulseStream> Create(PulseConnection& connection, pa_mainloop_api* api,
                                               const timeval& readyBy, Listener& listener);
    // The stream leaves the server; nothing more is reported.
    ~PulseStream();
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    Phase CurrentPhase() const { return phase_; }
    // Once made: the format every sound is converted to.
    const OutputFormat& Format() const { return format_; }
    bool Started() const { return started_; }
    // A sound is in it that has not been heard to its end.
    bool HasSound() const { return phase_ == Phase::Playing || phase_ == Phase::Ending; }
    // The last cut made, with the position it was planned from (for tests).
    struct LastCut {
        CutPlan::Position position;
        CutPlan plan;
    };
    const std::optional<LastCut>& LastCutMade() const { return lastCut_; }

    // The first sound of a fresh stream, from the stream's first frame.
    void Start(std::unique_ptr<SoundReader> sound);
    // Asks where the server is; StreamTiming() has the answer.
    void AskTiming();
    // Ends the sound in it just past what the server has taken (timing: a fresh report, or null when the
    // server gave none): a fade of `fadeMilliseconds` over the frames that were there, and with it
    // `next` from its first frame, or silence when there is no next sound.
    void CutTo(std::unique_ptr<SoundReader> next, const pa_timing_info* timing, int fadeMilliseconds);
    // The sound has more frames for a server that asked for them before.
    void Refill();

private:
    struct Overwrite {
        CutPlan plan;
        std::vector<float> frames; // from plan.from on: the fade, then silence
    };
    Overwrite FadeWhereHeard(const pa_timing_info& timing, Frames fadeFrames);
    Overwrite FadeAfterTheEnd(Frames fadeFrames);
    CutPlan::Position PositionOf(const pa_timing_info& timing) const;
    Frames TakenAhead(const pa_timing_info& timing, pa_usec_t sinceReport) const;

    PulseStream(PulseConnection& connection, pa_mainloop_api* api, pa_stream* stream, Listener& listener);

    void BecomeReady();
    void Fill(std::size_t bytes);
    void FillWithSound(std::size_t bytes);
    void FillWithSilence(std::size_t bytes);
    void Write(Frames at, const float* frames, Frames count);
    void EndWhenHeard(Frames end);
    void TellEndAfter(pa_usec_t wait);
    void StopWaitingForTheEnd();
    bool KeepUntilAnswered(pa_operation* operation);
    void AskSinkLatency();
    Frames FramesIn(pa_usec_t usec) const;

    static void OnState(pa_stream* stream, void* self);
    static void OnWritable(pa_stream* stream, std::size_t bytes, void* self);
    static void OnStarted(pa_stream* stream, void* self);
    static void OnUnderflow(pa_stream* stream, void* self);
    static void OnTiming(pa_stream* stream, int success, void* self);
    static void OnTimingForTheEnd(pa_stream* stream, int success, void* self);
    static void OnSinkInfo(pa_context* context, const pa_sink_info* info, int last, void* self);
    static void OnReadyTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    static void OnEndHeard(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);

    PulseConnection& connection_;
    pa_mainloop_api* api_;
    pa_stream* stream_;
    Listener& listener_;
    Phase phase_ = Phase::Creating;
    OutputFormat format_;
    std::size_t frameBytes_ = 0;
    std::unique_ptr<SoundReader> sound_;
    std::optional<SampleHistory> history_;
    Frames writeAt_ = 0;  // where the next frame goes
    Frames soundEnd_ = 0; // one past the last frame of the sound that is ending
    bool started_ = false;
    // The server's cycles, from the requests that ask for exactly one cycle's take: those that come
    // when everything asked before was written, and nothing the server did not ask for (a sound's
    // first frames, a cut) was written since: such a write counts against the requests after it.
    GraphClock clock_;
    bool allAskedWritten_ = false;
    bool unaskedWrite_ = false;
    std::optional<LastCut> lastCut_;
    // The latency the sink is set to run at, as it last said; 0 until it has.
    pa_usec_t sinkConfiguredLatency_ = 0;
    pa_time_event* readyDeadline_ = nullptr;
    pa_time_event* endHeard_ = nullptr;
    // Reports asked for and not yet answered: they are called off when the stream goes, as their
    // answers would come to a stream that is no more.
    std::vector<pa_operation*> asked_;
};

} // namespace plat
