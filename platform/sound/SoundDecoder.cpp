// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/SoundDecoder.h"

#include "platform/sound/SoundOutput.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <endian.h>
#include <fcntl.h>
#include <numbers>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace plat
{

// The open descriptor behind libsndfile's virtual I/O, so that we alone decide how the file is
// opened and when it is closed.
struct SoundDecoder::File {
    int fd;
    // Offsets of chunk ids that libsndfile is shown as padding (see HiddenChunks).
    std::vector<sf_count_t> hidden;

    File(int descriptor, std::vector<sf_count_t> hiddenChunks)
        : fd(descriptor), hidden(std::move(hiddenChunks))
    {
    }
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
        const sf_count_t start = ::lseek(Of(user).fd, 0, SEEK_CUR);
        sf_count_t done = 0;
        while (done < count) {
            ssize_t got = ::read(Of(user).fd, bytes + done, static_cast<std::size_t>(count - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += got;
        }
        for (sf_count_t at : Of(user).hidden)
            for (sf_count_t i = 0; i < 4; ++i)
                if (at + i >= start && at + i < start + done)
                    bytes[at + i - start] = "PAD "[i];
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

// How far into a file without a data chunk its ids are searched.
constexpr sf_count_t MostHeaderBytesSearched = 1 << 20;

std::uint32_t Read32(const unsigned char* p, bool bigEndian)
{
    return bigEndian
               ? (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3])
               : (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]);
}

// libsndfile (1.2) can loop for ever in a LIST or INFO chunk holding a sub-chunk of negative size,
// and the request would never return. Nothing of those chunks is needed for playing, so their ids
// are shown to it as "PAD ", a chunk it skips by its size. Finds the top-level ones, walking the
// chunks of a RIFF, RIFX or RF64 wave file (an RF64 data chunk's size is in its ds64 chunk), and
// every LIST or INFO id before the sound's frames wherever it lies: libsndfile does not always
// step over a chunk by its declared size (it reads a format chunk by its own fields), and so can
// come upon an id inside another chunk.
std::vector<sf_count_t> HiddenChunks(int fd)
{
    struct stat st {
    };
    unsigned char head[12];
    if (::fstat(fd, &st) != 0 || ::pread(fd, head, sizeof head, 0) != sizeof head ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return {};
    const bool rifx = std::memcmp(head, "RIFX", 4) == 0;
    const bool rf64 = std::memcmp(head, "RF64", 4) == 0;
    if (!rifx && !rf64 && std::memcmp(head, "RIFF", 4) != 0)
        return {};
    std::vector<sf_count_t> hidden;
    std::uint64_t rf64DataSize = ~std::uint64_t{0};
    sf_count_t at = sizeof head;
    sf_count_t soundAt = std::min<sf_count_t>(st.st_size, MostHeaderBytesSearched); // where the frames begin
    for (int chunks = 0; chunks < 1000 && at + 8 <= st.st_size; ++chunks) {
        unsigned char chunk[8];
        if (::pread(fd, chunk, sizeof chunk, at) != sizeof chunk)
            break;
        const std::uint32_t size = Read32(chunk + 4, rifx);
        if (std::memcmp(chunk, "data", 4) == 0)
            soundAt = std::min(soundAt, at + 8);
        if (at >= soundAt && (std::memcmp(chunk, "LIST", 4) == 0 || std::memcmp(chunk, "INFO", 4) == 0))
            hidden.push_back(at);
        std::uint64_t skip = size;
        if (rf64 && std::memcmp(chunk, "ds64", 4) == 0 && size >= 16 &&
            ::pread(fd, &rf64DataSize, sizeof rf64DataSize, at + 16) != sizeof rf64DataSize)
            break;
        if (rf64 && std::memcmp(chunk, "data", 4) == 0 && size == 0xffffffffu)
            skip = le64toh(rf64DataSize);
        if (skip > static_cast<std::uint64_t>(st.st_size))
            break;
        at += 8 + static_cast<sf_count_t>(skip + (skip & 1));
    }
    std::vector<unsigned char> header(static_cast<std::size_t>(std::max<sf_count_t>(soundAt, 0)));
    const ssize_t got = ::pread(fd, header.data(), header.size(), 0);
    for (ssize_t i = sizeof head; i + 4 <= got; ++i) {
        if (std::memcmp(&header[static_cast<std::size_t>(i)], "LIST", 4) == 0 ||
            std::memcmp(&header[static_cast<std::size_t>(i)], "INFO", 4) == 0)
            hidden.push_back(i);
    }
    return hidden;
}

// Only a regular file is opened. Opening anything else can have effects of its own: it lets a
// FIFO's waiting writer go on (and our close then breaks its pipe), and a device may act on being
// opened (a tape rewinds, a watchdog arms). So the kind is looked at first, without opening; then
// O_NONBLOCK keeps open() from waiting should the name have become a FIFO or a device meanwhile,
// and the kind is checked again on what was opened.
int OpenRegularFile(int directoryFd, const std::string& path)
{
    struct stat named {
    };
    if (::fstatat(directoryFd, path.c_str(), &named, 0) != 0 || !S_ISREG(named.st_mode))
        return -1;
    int fd = ::openat(directoryFd, path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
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

// The most frames an encoding packs into a byte of the file. MPEG audio at its lowest rates holds
// up to 24 (576 samples in a 24-byte frame); every other encoding of a wave file holds fewer than 5
// (GSM 6.10: 320 samples in 65 bytes).
std::uint64_t MostFramesPerByte(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
        return 32;
    default:
        return 8;
    }
}

} // namespace

std::unique_ptr<SoundDecoder> SoundDecoder::Open(const std::string& posixPath)
{
    return Open(AT_FDCWD, posixPath);
}

std::unique_ptr<SoundDecoder> SoundDecoder::Open(int directoryFd, const std::string& path)
{
    int fd = OpenRegularFile(directoryFd, path);
    if (fd < 0)
        return nullptr;
    auto file = std::make_unique<File>(fd, HiddenChunks(fd));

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
    return std::unique_ptr<SoundDecoder>(new SoundDecoder(std::move(file), sndfile, info.samplerate,
                                                          info.channels, MostFramesPerByte(info.format)));
}

SoundDecoder::SoundDecoder(std::unique_ptr<File> file, SNDFILE* sndfile, int sampleRate, int channels,
                           std::uint64_t framesPerByte)
    : file_(std::move(file)), sndfile_(sndfile), sampleRate_(sampleRate), channels_(channels),
      framesPerByte_(framesPerByte)
{
}

SoundDecoder::~SoundDecoder()
{
    sf_close(sndfile_);
}

std::size_t SoundDecoder::FadeOutFrames() const
{
    return FadeOutFrames(sampleRate_, SoundOutput::StopFadeMilliseconds);
}

std::size_t SoundDecoder::FadeOutFrames(int sampleRate, int milliseconds)
{
    return std::max<std::size_t>(1, static_cast<std::size_t>(sampleRate) *
                                        static_cast<std::size_t>(milliseconds) / 1000);
}

// libsndfile trusts the data length a header declares, and some of its decoders go on making
// frames past the end of the file: a 200-byte Wave64 GSM file whose data size is negative played
// for years. So no more frames are handed out than the file's bytes can hold. The size is looked
// at again when that bound is reached, as the file may have grown since it was opened.
std::uint64_t SoundDecoder::FramesTheFileCanStillHold()
{
    if (framesRead_ >= frameBound_) {
        const sf_count_t bytes = File::Length(file_.get());
        frameBound_ = bytes > 0 ? static_cast<std::uint64_t>(bytes) * framesPerByte_ : 0;
    }
    return frameBound_ > framesRead_ ? frameBound_ - framesRead_ : 0;
}

std::size_t SoundDecoder::Read(float* out, std::size_t frames)
{
    if (ended_ || frames == 0)
        return 0;
    const std::uint64_t wanted = std::min<std::uint64_t>(frames, FramesTheFileCanStillHold());
    const sf_count_t got = wanted > 0 ? sf_readf_float(sndfile_, out, static_cast<sf_count_t>(wanted)) : 0;
    if (got <= 0) {
        ended_ = true;
        return 0;
    }
    framesRead_ += static_cast<std::uint64_t>(got);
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
    FadeOut(out, got, length, channels_);
    ended_ = true;
    return got;
}

void SoundDecoder::FadeOut(float* frames, std::size_t count, std::size_t length, int channels)
{
    for (std::size_t i = 0; i < count; ++i) {
        const float gain = FadeOutGain(i, length);
        for (int c = 0; c < channels; ++c)
            frames[i * channels + c] *= gain;
    }
}

} // namespace plat
