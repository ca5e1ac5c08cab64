// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The mix an output renders block by block, fed by real readers of real files: a sound put in is
// heard from its first frame, exactly as the file decodes; its end is told to the frame; a cut fades
// the old sound out under the new one over the fade's falling gain, a stop fades it into silence,
// and a sound cut off before any of it was rendered goes without a trace. Each reader has decoded
// its whole file before the first block, so no frame is missing for want of time.
#include "platform/sound/SoundMix.h"

#include "platform/sound/SoundDecoder.h"
#include "platform/sound/SoundFile.h"
#include "platform/sound/SoundReader.h"
#include "support/ToneFiles.h"

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <numbers>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace plat;
using namespace std::chrono_literals;

namespace
{

constexpr int Rate = 44100;
constexpr int Channels = 2;
constexpr Frames FadeFrames = 64;
constexpr Frames FirstFrames = 8820; // 200 ms
constexpr float Tolerance = 1e-6f;

// A tone of its own on each channel, so that a frame or a channel out of place shows; the phase
// makes the very first frame sound too.
std::vector<float> TwoTones(Frames frames, double leftHz, double rightHz, double amplitude)
{
    std::vector<float> samples(static_cast<std::size_t>(frames) * Channels);
    for (std::size_t i = 0; i < static_cast<std::size_t>(frames); ++i) {
        const double t = 2 * std::numbers::pi * static_cast<double>(i) / Rate;
        samples[2 * i] = static_cast<float>(amplitude * std::sin(leftHz * t + 0.5));
        samples[2 * i + 1] = static_cast<float>(amplitude * std::sin(rightHz * t + 1.0));
    }
    return samples;
}

std::size_t Samples(Frames frames)
{
    return static_cast<std::size_t>(frames) * Channels;
}

// `count` frames of `sound` from frame `from`; silence past its end.
std::vector<float> FramesOf(const std::vector<float>& sound, Frames from, Frames count)
{
    std::vector<float> out(Samples(count), 0.0f);
    const std::size_t first = std::min(sound.size(), Samples(from));
    const std::size_t last = std::min(sound.size(), Samples(from + count));
    std::copy(sound.begin() + static_cast<std::ptrdiff_t>(first),
              sound.begin() + static_cast<std::ptrdiff_t>(last), out.begin());
    return out;
}

// Adds to `mix` the continuation of `old` from frame `from`, shaped by a fade-out of `fade` frames.
void AddFadeOut(std::vector<float>& mix, const std::vector<float>& old, Frames from, Frames fade)
{
    const std::vector<float> tail = FramesOf(old, from, fade);
    for (std::size_t i = 0;
         i < static_cast<std::size_t>(fade) && Samples(static_cast<Frames>(i)) < mix.size(); ++i) {
        const float gain = SoundDecoder::FadeOutGain(i, static_cast<std::size_t>(fade));
        for (std::size_t c = 0; c < Channels; ++c)
            mix[i * Channels + c] += gain * tail[i * Channels + c];
    }
}

::testing::AssertionResult SamplesMatch(const std::vector<float>& heard, const std::vector<float>& expected,
                                        float tolerance)
{
    if (heard.size() != expected.size())
        return ::testing::AssertionFailure() << heard.size() << " samples, expected " << expected.size();
    for (std::size_t i = 0; i < heard.size(); ++i) {
        if (!(std::fabs(heard[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure() << "frame " << i / Channels << ", channel " << i % Channels
                                                 << ": " << heard[i] << ", expected " << expected[i];
    }
    return ::testing::AssertionSuccess();
}

struct Block {
    std::vector<float> samples;
    SoundMix::Rendered rendered;
};

// The buffer starts out full of a value no sound here has, so a sample the mix leaves alone shows.
Block RenderBlock(SoundMix& mix, Frames frames)
{
    Block block{std::vector<float>(Samples(frames), 9.0f), {}};
    block.rendered = mix.Render(block.samples.data(), frames);
    return block;
}

std::vector<Block> RenderBlocks(SoundMix& mix, const std::vector<Frames>& sizes)
{
    std::vector<Block> blocks;
    for (const Frames size : sizes)
        blocks.push_back(RenderBlock(mix, size));
    return blocks;
}

std::vector<float> Joined(const std::vector<Block>& blocks)
{
    std::vector<float> all;
    for (const Block& block : blocks)
        all.insert(all.end(), block.samples.begin(), block.samples.end());
    return all;
}

Frames Total(const std::vector<Frames>& sizes)
{
    return std::accumulate(sizes.begin(), sizes.end(), Frames{0});
}

long Threads()
{
    return static_cast<long>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                           std::filesystem::directory_iterator{}));
}

struct Sound {
    std::string path;
    std::vector<float> decoded; // libsndfile's own decode: what the mix must give out
};

class SoundMixTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        first_ = MakeSound("first.wav", FirstFrames, 440, 550, 0.5);
        second_ = MakeSound("second.wav", 4410, 1000, 1300, 0.3);
        third_ = MakeSound("third.wav", 4410, 210, 330, 0.4);
    }

    Sound MakeSound(const char* name, Frames frames, double leftHz, double rightHz, double amplitude)
    {
        Sound sound{dir_.filePath(name).toStdString(), {}};
        EXPECT_TRUE(tonefiles::Write(sound.path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, Rate, Channels,
                                     TwoTones(frames, leftHz, rightHz, amplitude)));
        sound.decoded = tonefiles::Decode(sound.path);
        EXPECT_EQ(sound.decoded.size(), Samples(frames)) << name;
        return sound;
    }

    // A reader of `sound` that has decoded all of it. Its thread ends once the last frame is in its
    // buffer, which holds half a second, more than any of these files; so this waits for that.
    static std::unique_ptr<SoundReader> Reader(const Sound& sound)
    {
        const std::optional<SoundFile> file = SoundFile::Find(sound.path);
        if (!file) {
            ADD_FAILURE() << sound.path << " not found";
            return nullptr;
        }
        const long before = Threads();
        auto reader = std::make_unique<SoundReader>(*file, [] {});
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while ((reader->Progress() != SoundReader::State::Ready || Threads() > before) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        EXPECT_EQ(reader->Progress(), SoundReader::State::Ready) << sound.path;
        EXPECT_LE(Threads(), before) << sound.path << " was not decoded to its end";
        return reader;
    }

    QTemporaryDir dir_;
    Sound first_;
    Sound second_;
    Sound third_;
};

// An empty mix is silence and tells of nothing. A sound put in is heard from its first frame in the
// very next block, exactly as the file decodes, whatever the sizes of the blocks; only that first
// block tells that it started.
TEST_F(SoundMixTest, ASoundPutInPlaysFromItsFirstFrameExactly)
{
    SoundMix mix(Channels);
    const Block empty = RenderBlock(mix, 100);
    EXPECT_TRUE(SamplesMatch(empty.samples, std::vector<float>(Samples(100), 0.0f), 0));
    EXPECT_FALSE(empty.rendered.started);
    EXPECT_FALSE(empty.rendered.ended);

    EXPECT_FALSE(mix.CutTo(Reader(first_), FadeFrames)) << "nothing was heard before it";
    EXPECT_TRUE(mix.HasSound());
    EXPECT_FALSE(mix.Started());
    const std::vector<Frames> sizes = {1, 63, 64, 441, 1023, 2047};
    const std::vector<Block> blocks = RenderBlocks(mix, sizes);
    EXPECT_TRUE(SamplesMatch(Joined(blocks), FramesOf(first_.decoded, 0, Total(sizes)), 0));
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        EXPECT_EQ(blocks[b].rendered.started, b == 0) << "block " << b;
        EXPECT_FALSE(blocks[b].rendered.ended) << "block " << b;
    }
    EXPECT_TRUE(mix.Started());
    EXPECT_TRUE(mix.HasSound());
}

// A sound that ends tells where: the block that ends it gives the frames before the end as its end
// offset, so that the output knows to the frame when the end is heard. The rest of that block and
// every block after it are silence, and the mix holds no sound any more.
TEST_F(SoundMixTest, ASoundThatEndsTellsWhereAndFallsSilent)
{
    const struct Case {
        const char* what;
        Frames length;
        std::vector<Frames> blocks;
    } cases[] = {
        {"ending inside the fourth block", 1000, {300, 300, 300, 300, 300}},
        {"ending inside the block that starts it", 100, {256, 256}},
        {"a single frame", 1, {64, 64}},
        // Whether the block holding the last frame or the next one tells of the end, it is told at
        // the same frame.
        {"ending on a block's last frame", 900, {300, 300, 300, 300, 300}},
        {"blocks of one frame", 5, {1, 1, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Sound sound = MakeSound("short.wav", c.length, 440, 550, 0.5);
        SoundMix mix(Channels);
        mix.CutTo(Reader(sound), FadeFrames);
        std::vector<float> heard;
        Frames rendered = 0;
        Frames endAt = -1;
        for (std::size_t b = 0; b < c.blocks.size(); ++b) {
            const Block block = RenderBlock(mix, c.blocks[b]);
            heard.insert(heard.end(), block.samples.begin(), block.samples.end());
            EXPECT_EQ(block.rendered.started, b == 0) << "block " << b;
            if (block.rendered.ended) {
                EXPECT_EQ(endAt, -1) << "block " << b << " tells of a second end";
                EXPECT_GE(block.rendered.endOffset, 0) << "block " << b;
                EXPECT_LE(block.rendered.endOffset, c.blocks[b]) << "block " << b;
                endAt = rendered + block.rendered.endOffset;
            }
            if (endAt >= 0) {
                EXPECT_FALSE(mix.HasSound()) << "block " << b;
            }
            rendered += c.blocks[b];
        }
        EXPECT_EQ(endAt, c.length);
        EXPECT_TRUE(SamplesMatch(heard, FramesOf(sound.decoded, 0, rendered), 0));
    }
}

// A cut while a sound plays takes effect with the next block: the new sound from its first frame,
// and under it the old one's continuation, shaped by the fade's falling gain; after the fade's
// frames only the new sound is heard, however the blocks divide the fade. An old sound that ends
// within the fade takes the fade's end with it.
TEST_F(SoundMixTest, ACutFadesTheOldSoundOutUnderTheNewOne)
{
    const struct Case {
        const char* what;
        Frames played;              // of the old sound, before the cut
        std::vector<Frames> blocks; // after it
    } cases[] = {
        {"fade across a block boundary", 1000, {50, 50, 300}},
        {"fade within one block", 137, {200, 100}},
        {"fade ending on a block boundary", 441, {32, 32, 100}},
        {"fade over several blocks", 441, {10, 21, 30, 100}},
        {"old sound ending inside the fade", FirstFrames - 30, {50, 50, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SoundMix mix(Channels);
        mix.CutTo(Reader(first_), FadeFrames);
        const Block before = RenderBlock(mix, c.played);
        ASSERT_TRUE(SamplesMatch(before.samples, FramesOf(first_.decoded, 0, c.played), 0));
        EXPECT_EQ(before.rendered.cut, 1u);

        EXPECT_TRUE(mix.CutTo(Reader(second_), FadeFrames)) << "the old sound was heard";
        EXPECT_FALSE(mix.Started());
        const std::vector<Block> blocks = RenderBlocks(mix, c.blocks);
        std::vector<float> expected = FramesOf(second_.decoded, 0, Total(c.blocks));
        AddFadeOut(expected, first_.decoded, c.played, FadeFrames);
        EXPECT_TRUE(SamplesMatch(Joined(blocks), expected, Tolerance));
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            EXPECT_EQ(blocks[b].rendered.started, b == 0) << "block " << b;
            EXPECT_FALSE(blocks[b].rendered.ended) << "block " << b;
            EXPECT_EQ(blocks[b].rendered.cut, 2u) << "block " << b;
        }
        EXPECT_TRUE(mix.HasSound());
    }
}

// A stop is a cut to nothing: the sound fades out as under a cut, then the mix is silent. The block
// where the fade ends tells so, with the fade's frames in it as its end offset.
TEST_F(SoundMixTest, AStopFadesTheSoundOutIntoSilence)
{
    const struct Case {
        const char* what;
        Frames played;
        std::vector<Frames> blocks;
        std::size_t endBlock;
        Frames endOffset;
    } cases[] = {
        {"fade across a block boundary", 1000, {50, 50, 50}, 1, 14},
        {"fade within one block", 137, {100, 50}, 0, 64},
        {"fade filling a block", 441, {64, 50}, 0, 64},
        {"fade over three blocks", 441, {30, 30, 30, 30}, 2, 4},
        {"sound ending inside the fade", FirstFrames - 30, {50, 50}, 0, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SoundMix mix(Channels);
        mix.CutTo(Reader(first_), FadeFrames);
        RenderBlock(mix, c.played);

        EXPECT_TRUE(mix.CutTo(nullptr, FadeFrames)) << "the sound was heard";
        std::vector<float> expected(Samples(Total(c.blocks)), 0.0f);
        AddFadeOut(expected, first_.decoded, c.played, FadeFrames);
        std::vector<float> heard;
        for (std::size_t b = 0; b < c.blocks.size(); ++b) {
            const Block block = RenderBlock(mix, c.blocks[b]);
            heard.insert(heard.end(), block.samples.begin(), block.samples.end());
            EXPECT_FALSE(block.rendered.started) << "block " << b;
            EXPECT_EQ(block.rendered.ended, b == c.endBlock) << "block " << b;
            if (b == c.endBlock) {
                EXPECT_EQ(block.rendered.endOffset, c.endOffset);
            }
            EXPECT_EQ(mix.HasSound(), b < c.endBlock) << "block " << b;
        }
        EXPECT_TRUE(SamplesMatch(heard, expected, Tolerance));
    }
}

// A sound cut off before any of it was rendered was never heard: it goes at once, without a fade,
// and the cut says so. What it is cut to plays as if put into an empty mix.
TEST_F(SoundMixTest, ASoundCutBeforeItsFirstFrameGoesWithoutAFade)
{
    const struct Case {
        const char* what;
        bool toSound;
    } cases[] = {{"cut to another sound", true}, {"stopped", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SoundMix mix(Channels);
        mix.CutTo(Reader(first_), FadeFrames);
        EXPECT_FALSE(mix.CutTo(c.toSound ? Reader(second_) : nullptr, FadeFrames));
        EXPECT_EQ(mix.HasSound(), c.toSound);

        const std::vector<Block> blocks = RenderBlocks(mix, {50, 100});
        const std::vector<float> expected =
            c.toSound ? FramesOf(second_.decoded, 0, 150) : std::vector<float>(Samples(150), 0.0f);
        EXPECT_TRUE(SamplesMatch(Joined(blocks), expected, 0));
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            EXPECT_EQ(blocks[b].rendered.started, c.toSound && b == 0) << "block " << b;
            EXPECT_FALSE(blocks[b].rendered.ended) << "block " << b;
        }
    }
}

// A second cut while the first sound still fades: a second sound not yet heard simply goes and the
// fade under way goes on under the third; one already heard fades in its turn, and what was left of
// the first sound's fade is heard no more.
TEST_F(SoundMixTest, ACutDuringAFadeKeepsOneFade)
{
    const struct Case {
        const char* what;
        Frames secondPlayed; // before the second cut
    } cases[] = {{"second sound not yet heard", 0}, {"second sound heard", 20}};
    const Frames firstPlayed = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SoundMix mix(Channels);
        mix.CutTo(Reader(first_), FadeFrames);
        RenderBlock(mix, firstPlayed);
        mix.CutTo(Reader(second_), FadeFrames);
        if (c.secondPlayed > 0)
            RenderBlock(mix, c.secondPlayed);

        EXPECT_EQ(mix.CutTo(Reader(third_), FadeFrames), c.secondPlayed > 0);
        const std::vector<Frames> sizes = {50, 50, 100};
        const std::vector<Block> blocks = RenderBlocks(mix, sizes);
        std::vector<float> expected = FramesOf(third_.decoded, 0, Total(sizes));
        if (c.secondPlayed > 0)
            AddFadeOut(expected, second_.decoded, c.secondPlayed, FadeFrames);
        else
            AddFadeOut(expected, first_.decoded, firstPlayed, FadeFrames);
        EXPECT_TRUE(SamplesMatch(Joined(blocks), expected, Tolerance));
        EXPECT_TRUE(blocks[0].rendered.started);
        EXPECT_TRUE(mix.HasSound());
    }
}

// The mix frees no reader itself: every one it is done with, played to its end, faded out, or cut
// off before it was heard, is handed over by the next take, once, and only once it is done with.
// So the thread that renders never frees one, nor does a cut under the lock that rendering waits for.
TEST_F(SoundMixTest, EveryReaderItIsDoneWithIsHandedOverForTheOwnerToFree)
{
    enum class Do { Put, Stop, Render };
    struct Step {
        Do what;
        const Sound* sound;                 // put in
        Frames frames;                      // rendered
        std::vector<const Sound*> finished; // handed over by the take after the step
    };
    const struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"played to its end", {{Do::Put, &second_, 0, {}}, {Do::Render, nullptr, 5000, {&second_}}}},
        {"cut off before it was heard",
         {{Do::Put, &first_, 0, {}}, {Do::Put, &second_, 0, {&first_}}, {Do::Render, nullptr, 100, {}}}},
        {"faded out under the next",
         {{Do::Put, &first_, 0, {}},
          {Do::Render, nullptr, 1000, {}},
          {Do::Put, &second_, 0, {}},
          {Do::Render, nullptr, 40, {}},
          {Do::Render, nullptr, 40, {&first_}}}},
        {"stopped",
         {{Do::Put, &first_, 0, {}},
          {Do::Render, nullptr, 1000, {}},
          {Do::Stop, nullptr, 0, {}},
          {Do::Render, nullptr, 100, {&first_}}}},
        {"its fade's place taken by the next one heard",
         {{Do::Put, &first_, 0, {}},
          {Do::Render, nullptr, 1000, {}},
          {Do::Put, &second_, 0, {}},
          {Do::Render, nullptr, 20, {}},
          {Do::Put, &third_, 0, {&first_}},
          {Do::Render, nullptr, 100, {&second_}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SoundMix mix(Channels);
        std::map<const SoundReader*, const Sound*> soundOf;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            if (step.what == Do::Put) {
                auto reader = Reader(*step.sound);
                soundOf[reader.get()] = step.sound;
                mix.CutTo(std::move(reader), FadeFrames);
            } else if (step.what == Do::Stop) {
                mix.CutTo(nullptr, FadeFrames);
            } else {
                RenderBlock(mix, step.frames);
            }
            std::vector<const Sound*> handedOver;
            for (const auto& reader : mix.TakeFinished())
                handedOver.push_back(soundOf[reader.get()]);
            EXPECT_EQ(handedOver, step.finished) << "after step " << i;
        }
    }
}

} // namespace
