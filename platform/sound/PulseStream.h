// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/CutPlan.h"
#include "platform/sound/SampleHistory.h"

#include <memory>
#include <pulse/pulseaudio.h>
#include <vector>

namespace plat
{

class PulseConnection;
class SoundReader;

// One playback stream on the server and the sound that goes into it, at the sound's own rate and
// channel count, decoded as the server asks for data. A sound that follows in the same format is
// cut into the same stream (see CutTo), so it costs no new stream; the stream goes when its last
// sound has played out.
class PulseStream
{
public:
    static constexpr int BufferMilliseconds = 50;

    // What the stream tells its owner, on the output's thread.
    class Listener
    {
    public:
        virtual void StreamReady() = 0;
        virtual void StreamStarted() = 0;
        virtual void StreamUnderflow() = 0;
        // It failed, played out after its last sound, or was not ready in time: it has to go.
        virtual void StreamDone() = 0;
        virtual void StreamTiming(const pa_timing_info* timing) = 0;

    protected:
        ~Listener() = default;
    };

    // Asks the server for a stream for `sound` (ready to read); nullptr when it refuses at once.
    // A stream the server has not made by `readyBy` is done.
    static std::unique_ptr<PulseStream> Create(PulseConnection& connection, pa_mainloop_api* api,
                                               std::unique_ptr<SoundReader> sound, const timeval& readyBy,
                                               Listener& listener);
    // The stream leaves the server; nothing more is reported.
    ~PulseStream();
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    bool Creating() const;
    bool Ready() const;
    bool Started() const { return started_; }
    // A sound is in it that has not ended (neither played to its end, nor faded out).
    bool HasSound() const { return sound_ && !ending_; }
    bool Matches(const SoundReader& sound) const;

    // While the server makes the stream, it can be given another sound of its format instead: none
    // of the first was played.
    void Hand(std::unique_ptr<SoundReader> sound);
    // A stream still being made goes once the server has made it.
    void GoWhenReady() { goWhenReady_ = true; }
    bool GoesWhenReady() const { return goWhenReady_; }

    // Asks where the server is; StreamTiming() has the answer.
    void AskTiming();
    // Ends the sound in it where the listener is now (timing: a fresh report, or null when the
    // server gave none): a short fade of the frames that were there, and with it `next` from its
    // first frame, or silence when there is no next sound; then the stream is done once the fade
    // has been heard.
    void CutTo(std::unique_ptr<SoundReader> next, const pa_timing_info* timing);
    // The sound has more frames for a server that asked for them before.
    void Refill();

private:
    struct Cut {
        CutPlan plan;
        std::vector<float> frames; // from plan.from on: the fade, then silence
    };
    Cut FadeWhereHeard(const pa_timing_info& timing, std::size_t fadeFrames);
    Cut FadeAfterTheEnd(std::size_t fadeFrames);

    PulseStream(PulseConnection& connection, pa_mainloop_api* api, pa_stream* stream,
                std::unique_ptr<SoundReader> sound, Listener& listener);

    void Fill(std::size_t bytes);
    void Write(std::int64_t at, const float* frames, std::size_t count);
    void FinishWithSilence();
    void Drain();
    void DoneAfter(pa_usec_t wait);
    void StopWaiting();
    bool Track(pa_operation* operation);

    static void OnState(pa_stream* stream, void* self);
    static void OnWritable(pa_stream* stream, std::size_t bytes, void* self);
    static void OnStarted(pa_stream* stream, void* self);
    static void OnUnderflow(pa_stream* stream, void* self);
    static void OnTiming(pa_stream* stream, int success, void* self);
    static void OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self);
    static void OnDrained(pa_stream* stream, int success, void* self);
    static void OnTimingAfterDrain(pa_stream* stream, int success, void* self);
    static void OnReadyTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
    static void OnPlayedOut(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);

    PulseConnection& connection_;
    pa_mainloop_api* api_;
    pa_stream* stream_;
    Listener& listener_;
    std::unique_ptr<SoundReader> sound_;
    int rate_;
    int channels_;
    std::size_t frameBytes_;
    SampleHistory history_;
    std::int64_t writeAt_ = 0; // where the sound's next frame goes
    bool started_ = false;
    bool sinkRewinds_ = false; // see CutPlan; false until the sink's kind is known
    bool ending_ = false;
    bool goWhenReady_ = false;
    pa_time_event* readyDeadline_ = nullptr;
    pa_time_event* playedOut_ = nullptr;
    pa_operation* drain_ = nullptr;
    // Reports asked for and not yet answered: they are called off when the stream goes, as their
    // answers would come to a stream that is no more.
    std::vector<pa_operation*> asked_;
};

} // namespace plat
