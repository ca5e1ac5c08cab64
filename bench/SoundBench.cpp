// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a play request costs and how soon it is heard, for a tiny and a 1 GB wave file:
//   PlayRequest   time PlaySoundA takes on the calling thread, over 40 presses at key-repeat pace,
//                 each cutting off the sound before (target: p95 under 0.5 ms, whatever the file)
//   FirstFrame    from the request to the server starting to play it (target: under 30 ms median,
//                 independent of the file's size); needs a sound server, run through sound_bench.sh
//   PlayingMemory resident memory while the 1 GB file plays, over idle (target: within 16 MB)
//   DecodeMemory  the same while the whole 1 GB file is decoded as fast as possible
// Medians (and for PlayRequest the 95th percentile) are reported as counters; the files are made in a
// temporary folder, the big one sparse.
#include "platform/sound/PipeWireOutput.h"
#include "platform/sound/PlaySound.h"
#include "platform/sound/SoundDecoder.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr std::uint32_t Play = plat::PlayRequest;
constexpr std::uint32_t Stop = plat::StopRequest;

void Put32(std::string& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void Put16(std::string& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>(value >> 8));
}

// A 16-bit stereo 44.1 kHz wave file of `size` bytes: a square wave for the first second, then (for a big
// file) a sparse hole, which reads as silence without taking disk space.
std::string MakeWave(const fs::path& path, std::uint32_t size)
{
    const std::uint32_t dataBytes = size - 44;
    std::string header = "RIFF";
    Put32(header, size - 8);
    header += "WAVEfmt ";
    Put32(header, 16);
    Put16(header, 1);
    Put16(header, 2);
    Put32(header, 44100);
    Put32(header, 44100 * 4);
    Put16(header, 4);
    Put16(header, 16);
    header += "data";
    Put32(header, dataBytes);
    std::ofstream out(path, std::ios::binary);
    out << header;
    const std::uint32_t toneFrames = std::min<std::uint32_t>(44100, dataBytes / 4);
    for (std::uint32_t i = 0; i < toneFrames; ++i) {
        const auto sample = static_cast<std::int16_t>(8000 * ((i / 50) % 2 ? 1 : -1));
        out.put(static_cast<char>(sample & 0xFF)).put(static_cast<char>(sample >> 8));
        out.put(static_cast<char>(sample & 0xFF)).put(static_cast<char>(sample >> 8));
    }
    out.close();
    fs::resize_file(path, size);
    return path.string();
}

struct Files {
    fs::path dir;
    std::string small, big;
    Files()
    {
        char pattern[] = "/tmp/tonkaro-sound-bench-XXXXXX";
        dir = ::mkdtemp(pattern);
        small = MakeWave(dir / "small.wav", 1024);
        big = MakeWave(dir / "big.wav", 1u << 30);
    }
    ~Files() { fs::remove_all(dir); }
};

Files& TheFiles()
{
    static Files files;
    return files;
}

const std::string& FileFor(const benchmark::State& state)
{
    return state.range(0) ? TheFiles().big : TheFiles().small;
}

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    const auto at = static_cast<std::ptrdiff_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + at, values.end());
    return values[static_cast<std::size_t>(at)];
}

double Median(std::vector<double> values)
{
    return Percentile(std::move(values), 0.5);
}

std::size_t ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoul(line.substr(6));
    }
    return 0;
}

// The program's output (PipeWire's own protocol on PipeWire, PulseAudio elsewhere), with its
// reports turned into something a benchmark can wait for.
class Listener
{
public:
    using Event = plat::SoundOutput::Event;

    Listener() : output_(std::make_shared<plat::PipeWireOutput>())
    {
        output_->SetEventHook([this](Event event) {
            std::lock_guard lock(mutex_);
            ++counts_[static_cast<int>(event)];
            changed_.notify_all();
        });
        plat::SoundOutput::Install(output_);
    }
    ~Listener()
    {
        output_->SetEventHook(nullptr);
        plat::SoundOutput::Install(nullptr);
    }

    int Count(Event event)
    {
        std::lock_guard lock(mutex_);
        return counts_[static_cast<int>(event)];
    }

    // Waits until `event` has been reported more than `seen` times; false on time-out.
    bool WaitBeyond(Event event, int seen, std::chrono::milliseconds limit = 2s)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return counts_[static_cast<int>(event)] > seen; });
    }

    // Plays `file` and waits until the server starts it.
    bool PlayAndWaitForStart(const std::string& file)
    {
        const int seen = Count(Event::Started);
        plat::PlaySoundA(file.c_str(), nullptr, Play);
        return WaitBeyond(Event::Started, seen);
    }

    // Stops and waits until the sound's stream is gone (at once when nothing plays).
    void StopAndWaitForEnd()
    {
        const int seen = Count(Event::Ended);
        plat::PlaySoundA(nullptr, nullptr, Stop);
        WaitBeyond(Event::Ended, seen, 500ms);
    }

private:
    std::shared_ptr<plat::PipeWireOutput> output_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int counts_[8] = {};
};

// With a sound server (through sound_bench.sh) the real output plays every press; without one it
// drops them, and only the request itself is measured.
void PlayRequest(benchmark::State& state)
{
    const std::string& file = FileFor(state);
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(plat::PlaySoundA(file.c_str(), nullptr, Play));
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        times.push_back(elapsed * 1000);
        std::this_thread::sleep_for(33ms);
    }
    plat::PlaySoundA(nullptr, nullptr, Stop);
    state.counters["median_ms"] = Median(times);
    state.counters["p95_ms"] = Percentile(times, 0.95);
}
BENCHMARK(PlayRequest)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("gigabyte")
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMicrosecond);

// `cut`: the request comes while another sound plays, so the old one's fade and end come first.
void FirstFrame(benchmark::State& state)
{
    if (!std::getenv("PULSE_SERVER")) {
        state.SkipWithError("no private sound server; run bench/sound_bench.sh");
        return;
    }
    const bool cut = state.range(1);
    const std::string& file = FileFor(state);
    Listener listener;
    std::vector<double> times;
    for (auto _ : state) {
        if (cut) {
            listener.PlayAndWaitForStart(TheFiles().big);
            std::this_thread::sleep_for(50ms);
        }
        const auto start = Clock::now();
        if (!listener.PlayAndWaitForStart(file)) {
            state.SkipWithError("the sound never started");
            return;
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        times.push_back(elapsed * 1000);
        listener.StopAndWaitForEnd();
    }
    state.counters["median_ms"] = Median(times);
}
BENCHMARK(FirstFrame)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"gigabyte", "cut"})
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

// Samples the resident memory every few milliseconds while `work` runs.
template <typename Work> void MeasureMemory(benchmark::State& state, Work work)
{
    const std::size_t idle = ResidentKilobytes();
    std::atomic<bool> running{true};
    std::atomic<std::size_t> peak{idle};
    std::thread sampler([&] {
        while (running) {
            peak = std::max(peak.load(), ResidentKilobytes());
            std::this_thread::sleep_for(5ms);
        }
    });
    for (auto _ : state)
        work();
    running = false;
    sampler.join();
    state.counters["idle_MB"] = idle / 1024.0;
    state.counters["peak_MB"] = peak / 1024.0;
    state.counters["over_idle_MB"] = (double(peak) - double(idle)) / 1024.0;
}

void PlayingMemory(benchmark::State& state)
{
    if (!std::getenv("PULSE_SERVER")) {
        state.SkipWithError("no private sound server; run bench/sound_bench.sh");
        return;
    }
    Listener listener;
    MeasureMemory(state, [&] {
        listener.PlayAndWaitForStart(TheFiles().big);
        std::this_thread::sleep_for(5s);
        listener.StopAndWaitForEnd();
    });
}
BENCHMARK(PlayingMemory)->Iterations(1)->Unit(benchmark::kSecond);

void DecodeMemory(benchmark::State& state)
{
    std::size_t frames = 0;
    MeasureMemory(state, [&] {
        auto decoder = plat::SoundDecoder::Open(TheFiles().big);
        std::vector<float> buffer(4096 * 2);
        while (std::size_t got = decoder->Read(buffer.data(), 4096))
            frames += got;
    });
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(DecodeMemory)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
