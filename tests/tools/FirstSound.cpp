// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads raw mono float samples (as `parec --raw --format=float32le --channels=1` writes them) from
// standard input and prints, in milliseconds since the epoch, when the first audible sample
// arrived; then exits. The arrival time of a chunk is taken when it is read, and the sample's own
// time is set back by the samples that follow it in that chunk. Exit code 1 when the input ends
// in silence.
// With QUIET_MS, it goes on to the end of the input and prints every onset, one a line: each
// audible sample that follows at least QUIET_MS of samples that were not (the first one
// included), so that one watch serves a series of sounds.
//
// Usage: FirstSound [RATE [THRESHOLD [QUIET_MS]]]   (44100, 0.001)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    const double rate = argc > 1 ? std::atof(argv[1]) : 44100.0;
    const float threshold = argc > 2 ? float(std::atof(argv[2])) : 1e-3f;
    const bool onsets = argc > 3;
    const double quietSamples = onsets ? std::atof(argv[3]) * rate / 1000.0 : 0.0;
    double quiet = quietSamples; // samples not audible since the last audible one
    // Bytes of a sample cut in two by a read are kept for the next one.
    float chunk[1024];
    std::size_t kept = 0;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, reinterpret_cast<char*>(chunk) + kept, sizeof chunk - kept);
        const auto now = std::chrono::system_clock::now();
        if (got <= 0)
            return onsets ? 0 : 1;
        const std::size_t bytes = kept + std::size_t(got);
        const std::size_t samples = bytes / sizeof(float);
        for (std::size_t i = 0; i < samples; ++i) {
            if (std::fabs(chunk[i]) <= threshold) {
                ++quiet;
                continue;
            }
            const bool onset = quiet >= quietSamples;
            quiet = 0;
            if (!onset)
                continue;
            const double nowMs = std::chrono::duration<double, std::milli>(now.time_since_epoch()).count();
            std::printf("%.1f\n", nowMs - double(samples - i) * 1000.0 / rate);
            if (!onsets)
                return 0;
            std::fflush(stdout);
        }
        kept = bytes % sizeof(float);
        std::memmove(chunk, reinterpret_cast<char*>(chunk) + samples * sizeof(float), kept);
    }
}
