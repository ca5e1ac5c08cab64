// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/SoundReader.h"

#include "platform/sound/SoundDecoder.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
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
    std::condition_variable roomMade;
    std::function<void()> wake; // cleared when the reader is given up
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
};

SoundReader::SoundReader(SoundFile file, std::function<void()> wake) : shared_(std::make_shared<Shared>())
{
    shared_->wake = std::move(wake);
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
    shared_->roomMade.notify_all();
}

// The decoder is made, used and destroyed on this thread only, so that closing a file on a stalled
// file system holds nobody else either.
void SoundReader::ReadAhead(const std::shared_ptr<Shared>& shared, const SoundFile& file)
{
    const std::unique_ptr<SoundDecoder> sound = file.Open();
    Shared& s = *shared;
    std::size_t chunkFrames = 0;
    {
        std::lock_guard lock(s.mutex);
        if (s.GivenUp())
            return;
        if (!sound) {
            s.state = State::Failed;
            s.wake();
            return;
        }
        s.sampleRate = sound->SampleRate();
        s.channels = sound->Channels();
        const auto byTime = static_cast<std::size_t>(s.sampleRate) * AheadMilliseconds / 1000;
        s.capacity = std::max<std::size_t>(2, std::min(byTime, MostSamplesAhead / s.channels));
        s.ring.resize(s.capacity * s.channels);
        chunkFrames = std::clamp<std::size_t>(
            static_cast<std::size_t>(s.sampleRate) * ChunkMilliseconds / 1000, 1, s.capacity / 2);
    }
    std::vector<float> chunk(chunkFrames * s.channels);
    for (;;) {
        {
            std::unique_lock lock(s.mutex);
            s.roomMade.wait(lock, [&] { return s.GivenUp() || s.capacity - s.count >= chunkFrames; });
            if (s.GivenUp())
                return;
        }
        const std::size_t got = sound->Read(chunk.data(), chunkFrames);
        std::lock_guard lock(s.mutex);
        if (s.GivenUp())
            return;
        for (std::size_t i = 0; i < got; ++i) {
            const std::size_t slot = (s.first + s.count + i) % s.capacity;
            std::copy_n(chunk.data() + i * s.channels, s.channels, s.ring.data() + slot * s.channels);
        }
        s.count += got;
        s.ended = got == 0;
        const bool announce = s.state == State::Opening || s.starved;
        s.state = State::Ready;
        s.starved = false;
        if (announce)
            s.wake();
        if (s.ended)
            return;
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

std::size_t SoundReader::Read(float* out, std::size_t frames)
{
    Shared& s = *shared_;
    std::size_t taken = 0;
    {
        std::lock_guard lock(s.mutex);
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
    s.roomMade.notify_one();
    return taken;
}

bool SoundReader::Exhausted() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->state == State::Failed || (shared_->ended && shared_->count == 0);
}

} // namespace plat
