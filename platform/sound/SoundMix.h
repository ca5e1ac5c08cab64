// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/OutputFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plat
{

class SoundReader;

// What an output that is asked for each block of frames as the server plays plays next: the sound
// in it, and the one before while it fades out after a cut. A cut takes effect with the next block,
// so the new sound is heard from its first frame at once, over the old one's fade.
//
// The readers hand out frames in the mix's format (they convert on their own threads); rendering
// never waits for them: frames a slow file has not yet given are silence.
class SoundMix
{
public:
    // What a block did to the sound in the mix.
    struct Rendered {
        bool started = false;  // it holds the sound's first frame
        bool ended = false;    // it holds the sound's last frame (or its fade's): the mix is silent after it
        Frames endOffset = 0;  // once ended: the frames of the block up to that end
        std::uint64_t cut = 0; // the cut that put that sound in (see Cuts())
    };

    explicit SoundMix(int channels);
    ~SoundMix();
    SoundMix(const SoundMix&) = delete;
    SoundMix& operator=(const SoundMix&) = delete;

    // A sound is in the mix, playing or fading out, that has not been rendered to its end.
    bool HasSound() const { return current_ || fading_; }
    // The sound in it has had its first frame rendered.
    bool Started() const { return started_; }
    // The cuts made so far: the sound in the mix is the one the last of them put in.
    std::uint64_t Cuts() const { return cuts_; }

    // From the next block on, the sound in the mix fades out over `fadeFrames` and `next` plays from
    // its first frame; with no next sound, the fade is followed by silence. True when the sound cut
    // off had been heard; one that had not simply goes, and a fade under way goes on. A heard sound
    // cut off while an earlier one still fades takes that fade's place (at the graph's periods, a
    // fade is over within the block that begins it).
    bool CutTo(std::unique_ptr<SoundReader> next, Frames fadeFrames);
    // Fills `count` interleaved frames.
    Rendered Render(float* out, Frames count);
    // The readers the mix is done with (played to the end, faded out, or cut off unheard), for the
    // owner to free away from the thread that renders: a reader may hold megabytes, and a sound cut
    // off goes without its free under the lock that rendering waits for.
    std::vector<std::unique_ptr<SoundReader>> TakeFinished();

private:
    // Never more between two takes while each cut is followed by one (see PipeWireStream): the two
    // readers in the mix and the one that a cut puts in.
    static constexpr std::size_t MostFinished = 4;

    void Finish(std::unique_ptr<SoundReader>& reader);
    Frames RenderCurrent(float* out, Frames count);
    Frames RenderFade(float* out, Frames count);

    int channels_;
    std::unique_ptr<SoundReader> current_;
    bool started_ = false;
    std::uint64_t cuts_ = 0;
    std::unique_ptr<SoundReader> fading_;
    Frames fadeDone_ = 0;
    Frames fadeLength_ = 0;
    std::vector<float> scratch_;                         // the fade's frames, sized by the cut that begins it
    std::vector<std::unique_ptr<SoundReader>> finished_; // never grown on the thread that renders
};

} // namespace plat
