#include "platform/sound/SoundDecoder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <numbers>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat
{

// The open descriptor behind libsndfile's virtual I/O, so that we alone decide how the file is
// opened and when it is closed.
struct SoundDecoder::File {
    int fd;

    explicit File(int descriptor) : fd(descriptor) {}
    ~File() { ::close(fd); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    static File& Of(void* user) { return *static_cast<File*>(user); }

    static sf_count_t Length(void* user)
    {
        struct stat st {
        };
        return ::fstat(Of(user).fd, &st) == 0 ? st.st_size : -1;
    }

    static sf_count_t Seek(sf_count_t offset, int whence, void* user)
    {
        return ::lseek(Of(user).fd, offset, whence);
    }

    static sf_count_t ReadBytes(void* ptr, sf_count_t count, void* user)
    {
        auto* bytes = static_cast<char*>(ptr);
        sf_count_t done = 0;
        while (done < count) {
            ssize_t got = ::read(Of(user).fd, bytes + done, static_cast<std::size_t>(count - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += got;
        }
        return done;
    }

    static sf_count_t WriteBytes(const void*, sf_count_t, void*) { return 0; }

    static sf_count_t Tell(void* user) { return ::lseek(Of(user).fd, 0, SEEK_CUR); }
};

namespace
{

bool IsWaveFamily(int format)
{
    switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
    case SF_FORMAT_W64:
        return true;
    default:
        return false;
    }
}

// O_NONBLOCK keeps open() from waiting on a FIFO without a writer or on a device; it changes
// nothing for a regular file, the only kind we go on with.
int OpenRegularFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::unique_ptr<SoundDecoder> SoundDecoder::Open(const std::string& posixPath)
{
    int fd = OpenRegularFile(posixPath);
    if (fd < 0)
        return nullptr;
    auto file = std::make_unique<File>(fd);

    static SF_VIRTUAL_IO io{&File::Length, &File::Seek, &File::ReadBytes, &File::WriteBytes, &File::Tell};
    SF_INFO info{};
    SNDFILE* sndfile = sf_open_virtual(&io, SFM_READ, &info, file.get());
    if (!sndfile)
        return nullptr;
    if (!IsWaveFamily(info.format) || info.channels <= 0 || info.channels > MaxChannels ||
        info.samplerate <= 0 || info.samplerate > MaxSampleRate || info.frames <= 0) {
        sf_close(sndfile);
        return nullptr;
    }
    return std::unique_ptr<SoundDecoder>(
        new SoundDecoder(std::move(file), sndfile, info.samplerate, info.channels));
}

SoundDecoder::SoundDecoder(std::unique_ptr<File> file, SNDFILE* sndfile, int sampleRate, int channels)
    : file_(std::move(file)), sndfile_(sndfile), sampleRate_(sampleRate), channels_(channels)
{
}

SoundDecoder::~SoundDecoder()
{
    sf_close(sndfile_);
}

std::size_t SoundDecoder::FadeOutFrames() const
{
    return std::max<std::size_t>(1, static_cast<std::size_t>(sampleRate_) * FadeOutMilliseconds / 1000);
}

std::size_t SoundDecoder::Read(float* out, std::size_t frames)
{
    if (ended_ || frames == 0)
        return 0;
    sf_count_t got = sf_readf_float(sndfile_, out, static_cast<sf_count_t>(frames));
    if (got <= 0) {
        ended_ = true;
        return 0;
    }
    return static_cast<std::size_t>(got);
}

// A raised-cosine gain from 1 down to exactly 0 on the last frame: no step at the start (the first
// frame keeps almost all of its level) and none at the end.
float SoundDecoder::FadeOutGain(std::size_t frame, std::size_t length)
{
    return static_cast<float>(0.5 *
                              (1.0 + std::cos(std::numbers::pi * static_cast<double>(frame + 1) / length)));
}

std::size_t SoundDecoder::ReadFadeOut(float* out, std::size_t maxFrames)
{
    const std::size_t length = std::min(maxFrames, FadeOutFrames());
    const std::size_t got = Read(out, length);
    for (std::size_t i = 0; i < got; ++i) {
        const float gain = FadeOutGain(i, length);
        for (int c = 0; c < channels_; ++c)
            out[i * channels_ + c] *= gain;
    }
    ended_ = true;
    return got;
}

} // namespace plat
