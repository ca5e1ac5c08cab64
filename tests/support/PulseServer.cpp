// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PulseServer.h"

#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <numbers>
#include <sndfile.h>

namespace
{

using Clock = std::chrono::steady_clock;

// Goertzel: the power of one frequency in a block of samples.
double PowerAt(const std::vector<float>& samples, int channels, std::size_t from, std::size_t to, double hz,
               int rate)
{
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / rate);
    double previous = 0, beforePrevious = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double current = samples[i * channels] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}

bool RunQuietly(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

const char* const environmentNames[] = {"XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "PULSE_SERVER",
                                        "PULSE_COOKIE"};

} // namespace

double Recording::DominantFrequency(std::size_t from, std::size_t to) const
{
    to = std::min({to, Frames(), from + static_cast<std::size_t>(sampleRate)});
    if (from >= to || sampleRate <= 0)
        return 0;
    auto best = [&](double low, double high, double step) {
        double bestHz = 0, bestPower = -1;
        for (double hz = low; hz <= high; hz += step) {
            const double power = PowerAt(samples, channels, from, to, hz, sampleRate);
            if (power > bestPower) {
                bestPower = power;
                bestHz = hz;
            }
        }
        return bestHz;
    };
    const double coarse = best(20, std::min(5000.0, sampleRate / 2.0), 5);
    return best(coarse - 5, coarse + 5, 0.25);
}

double Recording::Rms(std::size_t from, std::size_t to) const
{
    to = std::min(to, Frames());
    if (from >= to)
        return 0;
    double sum = 0;
    for (std::size_t i = from * channels; i < to * channels; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double((to - from) * channels));
}

float Recording::LargestStepIntoSilence() const
{
    const std::size_t silence = static_cast<std::size_t>(sampleRate) / 1000;
    float largest = 0;
    std::size_t zeros = 0; // exactly silent frames in a row, ending at the current frame
    for (std::size_t frame = Frames(); frame-- > 1;) {
        zeros = Audible(frame, 0.0f) ? 0 : zeros + 1;
        if (zeros >= silence && Audible(frame - 1, 0.0f)) {
            for (int c = 0; c < channels; ++c)
                largest = std::max(largest, std::abs(samples[(frame - 1) * channels + c]));
        }
    }
    return largest;
}

bool Recording::Audible(std::size_t frame, float threshold) const
{
    const auto begin = samples.begin() + static_cast<std::ptrdiff_t>(frame * channels);
    return std::any_of(begin, begin + channels, [&](float s) { return std::abs(s) > threshold; });
}

std::size_t Recording::AudibleFrames(float threshold) const
{
    std::size_t count = 0;
    for (std::size_t frame = 0; frame < Frames(); ++frame) {
        if (Audible(frame, threshold))
            ++count;
    }
    return count;
}

std::size_t Recording::FirstAudibleFrame(float threshold) const
{
    for (std::size_t frame = 0; frame < Frames(); ++frame) {
        if (Audible(frame, threshold))
            return frame;
    }
    return 0;
}

std::size_t Recording::EndOfAudibleFrames(float threshold) const
{
    for (std::size_t frame = Frames(); frame > 0; --frame) {
        if (Audible(frame - 1, threshold))
            return frame;
    }
    return 0;
}

bool PulseServer::Installed()
{
    for (const char* program : {"pulseaudio", "pactl", "parec"}) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return false;
    }
    return true;
}

PulseServer::PulseServer()
{
    for (const char* name : environmentNames) {
        const char* value = std::getenv(name);
        savedEnvironment_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    const std::string runtime = RuntimeDir();
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("PULSE_RUNTIME_PATH", (runtime + "/pulse").c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + runtime + "/pulse/native").c_str(), 1);
    setenv("PULSE_COOKIE", (runtime + "/cookie").c_str(), 1);

    // The server keeps its state and cookie in the private folder too.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(runtime));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(runtime + "/config"));
    environment.insert("XDG_STATE_HOME", QString::fromStdString(runtime + "/state"));
    server_.setProcessEnvironment(environment);
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.setStandardOutputFile(QString::fromStdString(runtime + "/server.log"), QIODevice::Append);
    keepAlive_.setStandardOutputFile(QProcess::nullDevice());
    keepAlive_.setStandardErrorFile(QProcess::nullDevice());
}

PulseServer::~PulseServer()
{
    Thaw(); // a frozen server would not take the end signal
    StopProcess(watcher_, SIGTERM);
    StopProcess(recorder_, SIGINT);
    StopProcess(keepAlive_, SIGTERM);
    StopProcess(server_, SIGTERM);
    for (const auto& [name, value] : savedEnvironment_) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

std::string PulseServer::RuntimeDir() const
{
    return dir_.path().toStdString();
}

std::string PulseServer::Log() const
{
    QFile log(QString::fromStdString(RuntimeDir() + "/server.log"));
    return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
}

bool PulseServer::Start()
{
    server_.start("pulseaudio",
                  {"--daemonize=no", "--exit-idle-time=-1", "-n", "--enable-memfd=no", "--use-pid-file=no",
                   "--load=module-null-sink", "--load=module-native-protocol-unix auth-anonymous=1"});
    if (!server_.waitForStarted(5000))
        return false;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!RunQuietly("pactl", {"info"})) {
        if (Clock::now() > deadline || server_.state() != QProcess::Running)
            return false;
        QThread::msleep(20);
    }
    keepAlive_.start("parec", {"--latency-msec=20", "-d", "null.monitor", "--raw"});
    if (!keepAlive_.waitForStarted(5000) || !WaitForSourceOutputs(1))
        return false;
    // The null sink leaves its 2-second blocks only after a low-latency client has been attached for a while.
    QThread::msleep(2500);
    return true;
}

void PulseServer::Kill()
{
    StopProcess(recorder_, SIGKILL);
    StopProcess(server_, SIGKILL);
    StopProcess(keepAlive_, SIGKILL);
}

void PulseServer::Freeze()
{
    if (Running())
        ::kill(static_cast<pid_t>(server_.processId()), SIGSTOP);
}

void PulseServer::Thaw()
{
    if (Running())
        ::kill(static_cast<pid_t>(server_.processId()), SIGCONT);
}

bool PulseServer::Running() const
{
    return server_.state() == QProcess::Running;
}

int PulseServer::PlaybackStreams() const
{
    QByteArray listing;
    if (!RunQuietly("pactl", {"list", "short", "sink-inputs"}, &listing))
        return -1;
    return static_cast<int>(listing.count('\n'));
}

bool PulseServer::StartRecording()
{
    const QString file =
        QString::fromStdString(RuntimeDir() + "/recording" + std::to_string(++started_) + ".wav");
    recorder_.setStandardErrorFile(QProcess::nullDevice());
    recorder_.start("parec", {"--latency-msec=20", "-d", "null.monitor", "--file-format=wav",
                              "--format=float32le", "--rate=44100", "--channels=2", file});
    recorder_.setProperty("file", file);
    return recorder_.waitForStarted(5000) && WaitForSourceOutputs(2);
}

Recording PulseServer::StopRecording()
{
    StopProcess(recorder_, SIGINT);
    Recording recording;
    SF_INFO info{};
    SNDFILE* file = sf_open(recorder_.property("file").toString().toUtf8().constData(), SFM_READ, &info);
    if (!file)
        return recording;
    recording.sampleRate = info.samplerate;
    recording.channels = info.channels;
    recording.samples.resize(static_cast<std::size_t>(info.frames) * info.channels);
    const sf_count_t got = sf_readf_float(file, recording.samples.data(), info.frames);
    recording.samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(got, 0)) * info.channels);
    sf_close(file);
    return recording;
}

// Counts the recording streams on the server: a recorder has only started to record when the
// server lists it.
bool PulseServer::WatchStreams()
{
    StopProcess(watcher_, SIGTERM);
    watched_.clear();
    liveStreams_.clear();
    QByteArray listing;
    if (!RunQuietly("pactl", {"list", "short", "sink-inputs"}, &listing))
        return false;
    for (const QByteArray& line : listing.split('\n')) {
        if (!line.isEmpty())
            liveStreams_.insert("#" + line.split('\t').front().toStdString());
    }
    mostStreams_ = static_cast<int>(liveStreams_.size());
    watcher_.start("pactl", {"subscribe"});
    if (!watcher_.waitForStarted(5000))
        return false;
    // The subscription is in place once it announces a client of ours coming and going.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        RunQuietly("pactl", {"info"});
        watcher_.waitForReadyRead(20);
        watched_ += watcher_.readAllStandardOutput();
        if (watched_.contains("on client"))
            return true;
    }
    return false;
}

// Lines like "Event 'new' on sink-input #12". The server may announce the removal of a stream it
// never announced as new (one gone before it was fully set up); streams are followed by index so
// that such a removal does not count against the others.
int PulseServer::MostStreamsAtOnce()
{
    while (watcher_.waitForReadyRead(50))
        watched_ += watcher_.readAllStandardOutput();
    watched_ += watcher_.readAllStandardOutput();
    const qsizetype end = watched_.lastIndexOf('\n') + 1;
    for (const QByteArray& line : watched_.left(end).split('\n')) {
        const qsizetype at = line.indexOf("on sink-input ");
        if (at < 0)
            continue;
        const std::string index = line.mid(at + 14).trimmed().toStdString();
        if (line.startsWith("Event 'new'"))
            liveStreams_.insert(index);
        else if (line.startsWith("Event 'remove'"))
            liveStreams_.erase(index);
        mostStreams_ = std::max(mostStreams_, static_cast<int>(liveStreams_.size()));
    }
    watched_.remove(0, end);
    return mostStreams_;
}

bool PulseServer::WaitForSourceOutputs(int count) const
{
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        QByteArray listing;
        if (RunQuietly("pactl", {"list", "short", "source-outputs"}, &listing) &&
            listing.count('\n') >= count)
            return true;
        QThread::msleep(10);
    }
    return false;
}

void PulseServer::StopProcess(QProcess& process, int signal)
{
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(process.processId()), signal);
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
    }
}
