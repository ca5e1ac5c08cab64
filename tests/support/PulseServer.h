// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A private PulseAudio server (or PipeWire serving its protocol) with one null sink, for tests that must hear
// what the program plays. It is the server of the end-to-end scripts' shell library (tests/e2e/lib/pulse.sh),
// started through it: it lives in a temporary runtime folder of its own and this process is pointed at it
// (XDG_RUNTIME_DIR, PULSE_RUNTIME_PATH, PULSE_SERVER), so no other server, user setting or sound
// card is touched. What reaches the sink is recorded from its monitor with parec.

#include <QJsonArray>
#include <QProcess>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

// Interleaved float samples recorded from the sink's monitor. The monitor sends nothing while
// nothing plays, so silence between sounds does not show up as samples.
struct Recording {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;

    std::size_t Frames() const { return channels ? samples.size() / channels : 0; }
    double Seconds() const { return sampleRate ? double(Frames()) / sampleRate : 0; }
    // Frames [from, to) of the first channel; `to` is clipped to the recording.
    double DominantFrequency(std::size_t from = 0, std::size_t to = SIZE_MAX) const;
    double Rms(std::size_t from = 0, std::size_t to = SIZE_MAX) const;
    // The amplitude of the `hz` part of frames [from, to) of the first channel: a sine of that
    // frequency measures its own amplitude, and one that makes a whole number of cycles more or
    // fewer in the block measures nothing.
    double Amplitude(double hz, std::size_t from, std::size_t to) const;
    // The largest jump from sound into silence (at least a millisecond of exact zeros): where a
    // sound ends, a click shows as a big jump, a clean end as a small one. Jumps inside a sound are
    // not judged: a recorder starved on a busy machine drops frames and jumps there too, and the
    // monitor misses the first milliseconds of a stream (the sink rewinds to mix a new stream in
    // after the monitor has sent those frames), so a start jumps out of silence in the recording
    // while it does not on a device.
    float LargestStepIntoSilence() const;
    // The largest jump between neighbouring frames [from, to) on any channel: inside a sound, a click
    // (but also frames the recorder dropped on a busy machine).
    float LargestStep(std::size_t from, std::size_t to) const;
    // Frames whose level is above `threshold` on some channel.
    std::size_t AudibleFrames(float threshold = 1e-3f) const;
    // The first and one past the last of those frames (0 and 0 when there are none).
    std::size_t FirstAudibleFrame(float threshold = 1e-3f) const;
    std::size_t EndOfAudibleFrames(float threshold = 1e-3f) const;

private:
    bool Audible(std::size_t frame, float threshold) const;
};

class PulseServer
{
public:
    // PIPEWIRE_QUANTUM for a PipeWire whose graph runs at a desktop's period, PipeWire's default of
    // 1024 frames (21 ms), rather than at the end-to-end scripts' 256 (5.3 ms), at which a client
    // on a busy machine often misses a cycle, a gap in what is heard.
    static constexpr const char* DesktopQuantum = "1024";

    // The server's programs (PulseAudio's, or PipeWire's where TONKARO_SOUND_SERVER=pipewire), pactl
    // and parec are on the PATH.
    static bool Installed();

    // How the programs of this process find the server. Named: in PULSE_SERVER, by its local
    // socket, as the end-to-end scripts name it. InRuntimeFolder: as on a desktop, only through the
    // runtime folder (XDG_RUNTIME_DIR), where PipeWire's own socket is found as well as the
    // PulseAudio protocol's; no server of the user's is named, and none is started on demand.
    enum class Found { Named, InRuntimeFolder };

    // Makes the private folder and points this process at it; no server runs yet.
    explicit PulseServer(Found found = Found::Named);
    // Stops the recorder and the server, removes the folder and gives this process its old
    // environment back.
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Starts the server and a keep-alive recorder on the monitor; returns when the server answers
    // and the null sink runs in small blocks (it runs in 2-second blocks until a low-latency client
    // has been attached for a while). False when the server did not come up; see Log().
    bool Start();
    // Ends the server at once, the way a crash would.
    void Kill();
    // Stops the server's process (on PipeWire, the graph's too) and lets it go on: while frozen it is
    // a hung server, whose socket still takes connections but which answers nothing.
    void Freeze();
    void Thaw();
    bool Running() const;
    // Has the server take connections over TCP on the loopback too, until it ends: the address to
    // name it by the way a server on another machine is named ("tcp:127.0.0.1:PORT"), or "" when
    // it could not.
    std::string ListenOverTcp();
    // The playback streams on the server, or -1 when it cannot be asked.
    int PlaybackStreams() const;
    // The property `name` of each playback stream on the server, "" where a stream has none (as the
    // PulseAudio protocol lists them: on PipeWire, its own streams too).
    std::vector<std::string> PlaybackStreamsProperty(const std::string& name) const;
    // The speakers of each playback stream, in PulseAudio's names ("front-left,front-right").
    std::vector<std::string> PlaybackStreamsChannelMap() const;
    // Adds a second null sink with these speakers (in PulseAudio's names) and makes it the default;
    // returns once the server names it the default. False when the server refused.
    bool AddDefaultSink(const std::string& name, const std::string& channelMap);

    // Records the monitor from now on; returns when the recorder is attached.
    bool StartRecording();
    Recording StopRecording();

    // Follows the server's streams from now on, through its announcements of each one created and
    // removed, so that streams that live only a moment are counted too. False when it could not.
    bool WatchStreams();
    // The most streams there were at once since WatchStreams().
    int MostStreamsAtOnce();

    std::string RuntimeDir() const;
    std::string Log() const;

private:
    QJsonArray PlaybackStreamsListed() const;
    bool RunLibrary(const char* function);
    void SetVariable(const std::string& name, const std::optional<std::string>& value);
    bool WaitForSourceOutputs(int count) const;
    void StopProcess(QProcess& process, int signal);

    Found found_;
    std::string dir_;
    std::map<std::string, std::optional<std::string>> savedEnvironment_;
    // The server and its keep-alive recorder (0: none), children of this process.
    pid_t serverPid_ = 0;
    pid_t keepAlivePid_ = 0;
    // On PipeWire, the graph and the session manager behind the server, and their session bus.
    pid_t graphPid_ = 0;
    pid_t sessionPid_ = 0;
    pid_t busPid_ = 0;
    QByteArray libraryErrors_;
    QProcess recorder_;
    QProcess watcher_;
    QByteArray watched_;
    std::set<std::string> liveStreams_;
    int mostStreams_ = 0;
    int started_ = 0;
};
