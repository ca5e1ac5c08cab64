// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/OutputFormat.h"
#include "platform/sound/SoundMix.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

struct pw_core;
struct pw_loop;
struct pw_stream;
struct spa_loop;

namespace plat
{

// The one playback stream on PipeWire, in the graph's rate and the default sink's speakers (float
// samples), so that every sound, whatever its file's format, goes into it (see SoundReader). The
// graph asks for each block as it runs, on its data thread, and the block is rendered then from the
// mix (see SoundMix): a sound cut in is heard from the next block the graph takes, with nothing to
// time, and between sounds the blocks are silence, so the next sound costs no new stream. The owner
// lets it go when it has been silent for a while.
//
// Everything but the rendering runs on the output's thread; the mix is shared with the data thread
// under a lock held only to render a block or to make a cut, and what a block did is told to the
// owner on the output's thread.
class PipeWireStream
{
public:
    enum class Phase {
        Connecting, // asked of the server, not yet running
        Running,    // the graph takes its blocks
    };

    // What the stream tells its owner, on the output's thread.
    class Listener
    {
    public:
        // A block of the stream `serial` was rendered; `heardIn` is how long until its first frame is
        // heard. It may come after that stream is gone.
        virtual void BlockRendered(std::uint64_t serial, const SoundMix::Rendered& rendered,
                                   std::chrono::microseconds heardIn) = 0;
        // The graph went on without a block of the stream `serial` (a gap was heard: the machine
        // was too busy to run the graph in time).
        virtual void StreamUnderflow(std::uint64_t serial) = 0;
        // It failed, or the server let it go: it has to go.
        virtual void StreamDone() = 0;

    protected:
        ~Listener() = default;
    };

    // Asks the server for a stream in `format`; nullptr when it refuses at once.
    static std::unique_ptr<PipeWireStream> Create(pw_core* core, const OutputFormat& format,
                                                  Listener& listener);
    // The stream leaves the server; nothing more is reported.
    ~PipeWireStream();
    PipeWireStream(const PipeWireStream&) = delete;
    PipeWireStream& operator=(const PipeWireStream&) = delete;

    Phase CurrentPhase() const { return phase_; }
    const OutputFormat& Format() const { return format_; }
    // Tells this stream's blocks from those of the streams before it.
    std::uint64_t Serial() const { return serial_; }

    // The mix's, under its lock (see SoundMix): HasSound(), CutTo() and the cut it made. The
    // readers the mix is done with are freed here, on the caller's thread, after the lock: by
    // CutTo(), and by FreeFinished() once a block has been told.
    bool HasSound() const;
    struct Cut {
        bool heard;        // the sound cut off had been heard
        std::uint64_t cut; // the cut's number, as the blocks it shapes give it
    };
    Cut CutTo(std::unique_ptr<SoundReader> next, Frames fadeFrames);
    void FreeFinished();

private:
    PipeWireStream(const OutputFormat& format, Listener& listener);

    void Process();
    struct Timing {
        std::chrono::microseconds heardIn{}; // until the block's first frame is heard
        bool afterGap = false;               // the graph's clock went past blocks it never took
    };
    Timing TimeBlock(Frames frames);

    static void OnStateChanged(void* self, int old, int state, const char* error);
    static void OnProcess(void* self);
    static int OnBlockRendered(spa_loop*, bool, std::uint32_t, const void* block, std::size_t,
                               void* listener);

    OutputFormat format_;
    Listener& listener_;
    std::uint64_t serial_;
    mutable std::mutex mixMutex_;
    SoundMix mix_;
    Phase phase_ = Phase::Connecting;
    pw_stream* stream_ = nullptr;
    pw_loop* ownerLoop_ = nullptr;
    // The data thread's: where the graph's clock stood at the last block, and that block's length.
    std::uint64_t lastTicks_ = 0;
    Frames lastFrames_ = 0;
    struct Hook;
    std::unique_ptr<Hook> hook_;
};

} // namespace plat
