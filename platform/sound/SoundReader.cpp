// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/SoundReader.h"

#include "platform/sound/FormatConverter.h"
#include "platform/sound/SoundDecoder.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace plat
{

namespace
{
constexpr int AheadMilliseconds = 500;
constexpr int ChunkMilliseconds = 50;
// However many channels and whatever the rate, the buffer stays within 4 MB.
constexpr std::size_t MostSamplesAhead = std::size_t{1} << 20;
} // namespace

// What the reading thread and the output share. The thread holds it too, so a reader given up
// may be destroyed while its thread still reads.
struct SoundReader::Shared {
    mutable std::mutex mutex;
    std::condition_variable changed; // room made, the format told, or given up
    std::function<void()> wake;      // cleared when the reader is given up
    bool converts = false;
    std::optional<OutputFormat> output; // what a converting reader was told
    State state = State::Opening;
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> ring; // frames [first, first + count) modulo capacity
    std::size_t capacity = 0;
    std::size_t first = 0;
    std::size_t count = 0;
    bool ended = false;
    bool starved = false; // Read() found nothing while more was to come

    bool GivenUp() const { return !wake; }
    // Appends as many of `frames` as there is room for; how many that was.
    std::size_t Put(const float* frames, std::size_t available);
};

std::size_t SoundReader::Shared::Put(const float* frames, std::size_t available)
{
    const auto width = static_cast<std::size_t>(channels);
    const std::size_t put = std::min(available, capacity - count);
    for (std::size_t i = 0; i < put; ++i) {
        const std::size_t slot = (first + count + i) % capacity;
        std::copy_n(frames + i * width, width, ring.data() + slot * width);
    }
    count += put;
    return put;
}

SoundReader::SoundReader(SoundFile file, std::function<void()> wake, Conversion conversion)
    : shared_(std::make_shared<Shared>())
{
    shared_->wake = std::move(wake);
    shared_->converts = conversion == Conversion::ToOutputFormat;
    try {
        std::thread([shared = shared_, file = std::move(file)] { ReadAhead(shared, file); }).detach();
    } catch (const std::system_error&) {
        shared_->state = State::Failed;
    }
}

SoundReader::~SoundReader()
{
    {
        std::lock_guard lock(shared_->mutex);
        shared_->wake = nullptr;
    }
    shared_->changed.notify_all();
}

void SoundReader::SetOutputFormat(const OutputFormat& format)
{
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->converts || shared_->output)
            return;
        shared_->output = format;
    }
    shared_->changed.notify_all();
}

// The decoder is made, used and destroyed on this thread only, so that closing a file on a stalled
// file system holds nobody else either.
void SoundReader::ReadAhead(const std::shared_ptr<Shared>& shared, const SoundFile& file)
{
    const std::unique_ptr<SoundDecoder> sound = file.Open();
    Shared& s = *shared;
    std::unique_ptr<FormatConverter> converter;
    std::size_t chunkFrames = 0;
    {
        std::unique_lock lock(s.mutex);
        if (s.GivenUp())
            return;
        if (!sound) {
            s.state = State::Failed;
            s.wake();
            return;
        }
        if (s.converts) {
            if (!s.output) {
                s.state = State::Opened;
                s.wake();
                s.changed.wait(lock, [&] { return s.GivenUp() || s.output; });
                if (s.GivenUp())
                    return;
            }
            converter = std::make_unique<FormatConverter>(sound->SampleRate(), sound->Channels(), *s.output);
            if (!converter->Usable() || s.output->Channels() < 1) {
                s.state = State::Failed;
                s.wake();
                return;
            }
        }
        s.sampleRate = converter ? s.output->sampleRate : sound->SampleRate();
        s.channels = converter ? s.output->Channels() : sound->Channels();
        const auto byTime = static_cast<std::size_t>(s.sampleRate) * AheadMilliseconds / 1000;
        s.capacity = std::max<std::size_t>(2, std::min(byTime, MostSamplesAhead / s.channels));
        s.ring.resize(s.capacity * s.channels);
        chunkFrames = std::clamp<std::size_t>(
            static_cast<std::size_t>(sound->SampleRate()) * ChunkMilliseconds / 1000, 1, s.capacity / 2);
    }
    const auto width = static_cast<std::size_t>(sound->Channels());
    std::vector<float> chunk(chunkFrames * width);
    std::vector<float> pending; // decoded (and converted) frames not yet in the ring
    bool decoded = false;
    for (;;) {
        if (pending.empty() && !decoded) {
            const std::size_t got = sound->Read(chunk.data(), chunkFrames);
            decoded = got == 0;
            if (!converter)
                pending.assign(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got * width));
            else if (decoded)
                converter->Finish(pending);
            else
                converter->Convert(chunk.data(), got, pending);
        }
        std::unique_lock lock(s.mutex);
        s.changed.wait(lock, [&] { return s.GivenUp() || pending.empty() || s.count < s.capacity; });
        if (s.GivenUp())
            return;
        const std::size_t put = s.Put(pending.data(), pending.size() / static_cast<std::size_t>(s.channels));
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(put * s.channels));
        s.ended = decoded && pending.empty();
        const bool announce = s.state != State::Ready || s.starved;
        s.state = State::Ready;
        s.starved = false;
        if (announce)
            s.wake();
        if (s.ended)
            return;
        // Decodes on in whole chunks, once there is room for one.
        if (pending.empty())
            s.changed.wait(lock, [&] { return s.GivenUp() || s.capacity - s.count >= chunkFrames; });
    }
}

SoundReader::State SoundReader::Progress() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->state;
}

int SoundReader::SampleRate() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->sampleRate;
}

int SoundReader::Channels() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->channels;
}

bool SoundReader::SameFormatAs(int sampleRate, int channels) const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->state == State::Ready && shared_->sampleRate == sampleRate &&
           shared_->channels == channels;
}

bool SoundReader::ConvertsTo(const OutputFormat& format) const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->output && *shared_->output == format;
}

std::size_t SoundReader::Read(float* out, std::size_t frames)
{
    Shared& s = *shared_;
    std::size_t taken = 0;
    {
        std::lock_guard lock(s.mutex);
        if (s.state != State::Ready)
            return 0;
        taken = std::min(frames, s.count);
        for (std::size_t i = 0; i < taken; ++i) {
            const std::size_t slot = (s.first + i) % s.capacity;
            std::copy_n(s.ring.data() + slot * s.channels, s.channels, out + i * s.channels);
        }
        if (taken > 0) {
            s.first = (s.first + taken) % s.capacity;
            s.count -= taken;
        }
        s.starved = taken < frames && !s.ended && s.state != State::Failed;
    }
    s.changed.notify_all();
    return taken;
}

bool SoundReader::Exhausted() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->state == State::Failed || (shared_->ended && shared_->count == 0);
}

} // namespace plat
