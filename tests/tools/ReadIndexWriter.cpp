// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The soonest a client's new sound can be heard: keeps a stream playing silence and, on each line
// of standard input, writes 100 ms of a loud constant (0.2) where the server reads next
// (PA_SEEK_RELATIVE_ON_READ), then answers "ok" on standard output. The server places it when it
// arrives, just past what it has taken, with no plan and no margin: a floor for a cut, though what
// the server had taken already may hide a sound's first frames there. The stream asks for the
// program's buffer (50 ms, in the server's rate and speakers). "notready" answers a line that
// came before the stream was ready.
//
// Usage: ReadIndexWriter [MINREQ_MS]   (0, the server's choice; 1 is the program's on PipeWire)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <pulse/pulseaudio.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr pa_usec_t BufferUsec = 50000;
constexpr pa_usec_t BurstUsec = 100000;
constexpr float BurstLevel = 0.2F;

pa_stream* stream = nullptr;
int minreqMs = 0;

void Answer(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void OnWritable(pa_stream* s, std::size_t bytes, void*)
{
    const std::vector<char> silence(bytes);
    pa_stream_write(s, silence.data(), bytes, nullptr, 0, PA_SEEK_RELATIVE);
}

void OnLine(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void*)
{
    char line[256];
    if (::read(fd, line, sizeof line) <= 0)
        std::exit(0);
    if (!stream || pa_stream_get_state(stream) != PA_STREAM_READY) {
        Answer("notready");
        return;
    }
    const std::size_t bytes = pa_usec_to_bytes(BurstUsec, pa_stream_get_sample_spec(stream));
    const std::vector<float> burst(bytes / sizeof(float), BurstLevel);
    pa_stream_write(stream, burst.data(), bytes, nullptr, 0, PA_SEEK_RELATIVE_ON_READ);
    Answer("ok");
}

void OnContext(pa_context* context, void*)
{
    if (pa_context_get_state(context) == PA_CONTEXT_FAILED)
        std::exit(1);
    if (pa_context_get_state(context) != PA_CONTEXT_READY)
        return;
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, 48000, 2};
    stream = pa_stream_new(context, "ReadIndexWriter", &spec, nullptr);
    const auto minreq = minreqMs > 0 ? static_cast<std::uint32_t>(pa_usec_to_bytes(
                                           static_cast<pa_usec_t>(minreqMs) * PA_USEC_PER_MSEC, &spec))
                                     : static_cast<std::uint32_t>(-1);
    const pa_buffer_attr attr{static_cast<std::uint32_t>(-1),
                              static_cast<std::uint32_t>(pa_usec_to_bytes(BufferUsec, &spec)),
                              static_cast<std::uint32_t>(-1), minreq, static_cast<std::uint32_t>(-1)};
    pa_stream_set_write_callback(stream, &OnWritable, nullptr);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_FIX_RATE |
                                                      PA_STREAM_FIX_CHANNELS);
    if (pa_stream_connect_playback(stream, nullptr, &attr, flags, nullptr, nullptr) < 0)
        std::exit(1);
}
} // namespace

int main(int argc, char** argv)
{
    minreqMs = argc > 1 ? std::atoi(argv[1]) : 0;
    pa_mainloop* loop = pa_mainloop_new();
    pa_mainloop_api* api = pa_mainloop_get_api(loop);
    pa_context* context = pa_context_new(api, "ReadIndexWriter");
    pa_context_set_state_callback(context, &OnContext, nullptr);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
        return 1;
    api->io_new(api, STDIN_FILENO, PA_IO_EVENT_INPUT, &OnLine, nullptr);
    return pa_mainloop_run(loop, nullptr);
}
