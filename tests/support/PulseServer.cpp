// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/PulseServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <numbers>
#include <sndfile.h>
#include <string_view>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// Runs one function of the shell library, then prints the variables it set and exits with the
// function's status.
const char* const LibraryCall = R"sh(
. "$1" || exit 1
"$2"
status=$?
pulse_environment
exit $status
)sh";

const QString PulseLibrary =
    QString::fromStdString((std::filesystem::path(__FILE__).parent_path() / "../e2e/lib/pulse.sh").string());

// Ends a child process with `signal` and waits for it; kills it when it is not gone in 5 seconds.
void EndChild(pid_t& pid, int signal)
{
    if (pid <= 0)
        return;
    ::kill(pid, signal);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (::waitpid(pid, nullptr, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            break;
        }
        QThread::msleep(10);
    }
    pid = 0;
}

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

double Recording::Amplitude(double hz, std::size_t from, std::size_t to) const
{
    to = std::min(to, Frames());
    if (from >= to || sampleRate <= 0)
        return 0;
    return 2 * std::sqrt(std::max(PowerAt(samples, channels, from, to, hz, sampleRate), 0.0)) /
           double(to - from);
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

float Recording::LargestStep(std::size_t from, std::size_t to) const
{
    to = std::min(to, Frames());
    float largest = 0;
    for (std::size_t i = (from + 1) * channels; i < to * channels; ++i)
        largest = std::max(largest, std::abs(samples[i] - samples[i - channels]));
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
    const char* server = std::getenv("TONKARO_SOUND_SERVER");
    const bool pipewire = server && std::string_view(server) == "pipewire";
    const auto programs =
        pipewire ? std::vector<const char*>{"pipewire",    "wireplumber", "pipewire-pulse", "pw-metadata",
                                            "dbus-daemon", "pactl",       "parec"}
                 : std::vector<const char*>{"pulseaudio", "pactl", "parec"};
    for (const char* program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return false;
    }
    return true;
}

PulseServer::PulseServer(Found found) : found_(found)
{
    RunLibrary("pulse_prepare");
    if (found_ != Found::InRuntimeFolder)
        return;
    // With no server named, libpulse takes a default server from the user's settings, and where no
    // server answers it starts a PulseAudio of its own (unless run as root): settings of the
    // folder's own turn both off.
    const std::string settings = dir_ + "/client.conf";
    QFile file(QString::fromStdString(settings));
    if (file.open(QIODevice::WriteOnly))
        file.write("autospawn = no\n");
    SetVariable("PULSE_CLIENTCONFIG", settings);
    SetVariable("PIPEWIRE_REMOTE", std::nullopt);
    SetVariable("PIPEWIRE_RUNTIME_DIR", std::nullopt);
}

PulseServer::~PulseServer()
{
    Thaw(); // a frozen server would not take the end signal
    StopProcess(watcher_, SIGTERM);
    StopProcess(recorder_, SIGINT);
    EndChild(keepAlivePid_, SIGTERM);
    EndChild(serverPid_, SIGTERM);
    EndChild(sessionPid_, SIGTERM);
    EndChild(graphPid_, SIGTERM);
    EndChild(busPid_, SIGTERM);
    if (!dir_.empty())
        QDir(QString::fromStdString(dir_)).removeRecursively();
    for (const auto& [name, value] : savedEnvironment_) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

// The library starts the server and its keep-alive recorder in the background of a shell that
// then exits. This process takes them over as their parent (a subreaper gets the orphans of its
// descendants), so that it can wait for them to end, and takes over the folder and the variables
// that point programs at the server.
bool PulseServer::RunLibrary(const char* function)
{
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (dir_.empty())
        environment.remove("PULSE_DIR");
    else
        environment.insert("PULSE_DIR", QString::fromStdString(dir_));
    shell.setProcessEnvironment(environment);
    int subreaper = 0;
    ::prctl(PR_GET_CHILD_SUBREAPER, &subreaper);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    shell.start("bash", {"-c", LibraryCall, "bash", PulseLibrary, function});
    shell.waitForFinished(-1);
    ::prctl(PR_SET_CHILD_SUBREAPER, subreaper);
    libraryErrors_ += shell.readAllStandardError();

    for (const QByteArray& line : shell.readAllStandardOutput().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const std::string name = line.left(equals).toStdString();
        const std::string value = line.mid(equals + 1).toStdString();
        if (name == "PULSE_DIR")
            dir_ = value;
        else if (name == "PULSE_PID")
            serverPid_ = std::atoi(value.c_str());
        else if (name == "PULSE_KEEPALIVE_PID")
            keepAlivePid_ = std::atoi(value.c_str());
        else if (name == "PIPEWIRE_PID")
            graphPid_ = std::atoi(value.c_str());
        else if (name == "PIPEWIRE_SESSION_PID")
            sessionPid_ = std::atoi(value.c_str());
        else {
            // The bus stays when the server is killed, and a restart takes it up again.
            if (name == "PIPEWIRE_BUS_PID")
                busPid_ = std::atoi(value.c_str());
            const bool named = name != "PULSE_SERVER" || found_ == Found::Named;
            SetVariable(name, named ? std::optional(value) : std::nullopt);
        }
    }
    return shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
}

// Sets (or, with no value, unsets) a variable of this process, keeping its first value for the
// destructor.
void PulseServer::SetVariable(const std::string& name, const std::optional<std::string>& value)
{
    if (!savedEnvironment_.contains(name)) {
        const char* old = std::getenv(name.c_str());
        savedEnvironment_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

std::string PulseServer::RuntimeDir() const
{
    return dir_;
}

std::string PulseServer::Log() const
{
    QFile log(QString::fromStdString(RuntimeDir() + "/server.log"));
    return (log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string()) +
           libraryErrors_.toStdString();
}

// Through the library's pulse_start: returns when the server answers, the keep-alive recorder is
// attached and the sink has settled.
bool PulseServer::Start()
{
    return Running() || RunLibrary("pulse_start");
}

void PulseServer::Kill()
{
    StopProcess(recorder_, SIGKILL);
    EndChild(serverPid_, SIGKILL);
    EndChild(keepAlivePid_, SIGKILL);
    EndChild(sessionPid_, SIGKILL);
    EndChild(graphPid_, SIGKILL);
}

// On PipeWire the graph stops too: programs talk to it as well as to its PulseAudio service.
void PulseServer::Freeze()
{
    if (!Running())
        return;
    if (graphPid_ > 0)
        ::kill(graphPid_, SIGSTOP);
    ::kill(serverPid_, SIGSTOP);
}

void PulseServer::Thaw()
{
    if (!Running())
        return;
    if (graphPid_ > 0)
        ::kill(graphPid_, SIGCONT);
    ::kill(serverPid_, SIGCONT);
}

// Whether the server has not ended, asked without waiting for it (it stays to be waited for). In a
// process forked from this one (a death test), the server is no child, and is asked for by its id.
bool PulseServer::Running() const
{
    if (serverPid_ <= 0)
        return false;
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(serverPid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
        return info.si_pid == 0;
    return ::kill(serverPid_, 0) == 0;
}

std::string PulseServer::ListenOverTcp()
{
    // A port that is free now: the one the kernel gives a socket bound to port 0.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0)
        return {};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(probe);
    const QString port = QString::number(ntohs(address.sin_port));
    if (!bound || !RunQuietly("pactl", {"load-module", "module-native-protocol-tcp", "port=" + port,
                                        "listen=127.0.0.1", "auth-anonymous=1"}))
        return {};
    return "tcp:127.0.0.1:" + port.toStdString();
}

int PulseServer::PlaybackStreams() const
{
    QByteArray listing;
    if (!RunQuietly("pactl", {"list", "short", "sink-inputs"}, &listing))
        return -1;
    return static_cast<int>(listing.count('\n'));
}

QJsonArray PulseServer::PlaybackStreamsListed() const
{
    QByteArray listing;
    if (!RunQuietly("pactl", {"--format=json", "list", "sink-inputs"}, &listing))
        return {};
    return QJsonDocument::fromJson(listing).array();
}

std::vector<std::string> PulseServer::PlaybackStreamsProperty(const std::string& name) const
{
    std::vector<std::string> values;
    for (const QJsonValue stream : PlaybackStreamsListed())
        values.push_back(stream["properties"][QString::fromStdString(name)].toString().toStdString());
    return values;
}

std::vector<std::string> PulseServer::PlaybackStreamsChannelMap() const
{
    std::vector<std::string> maps;
    for (const QJsonValue stream : PlaybackStreamsListed())
        maps.push_back(stream["channel_map"].toString().toStdString());
    return maps;
}

bool PulseServer::AddDefaultSink(const std::string& name, const std::string& channelMap)
{
    const QString sink = QString::fromStdString(name);
    if (!RunQuietly("pactl", {"load-module", "module-null-sink", "sink_name=" + sink,
                              "channel_map=" + QString::fromStdString(channelMap)}) ||
        !RunQuietly("pactl", {"set-default-sink", sink}))
        return false;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        QByteArray named;
        if (RunQuietly("pactl", {"get-default-sink"}, &named) && named.trimmed() == sink.toUtf8())
            return true;
        QThread::msleep(10);
    }
    return false;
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
