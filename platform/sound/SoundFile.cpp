// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/SoundFile.h"

#include "platform/sound/SoundDecoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat
{

// A directory held open without reading it (O_PATH), to resolve a relative name against later.
class SoundFile::Directory
{
public:
    // Takes over an open fd: the destructor closes it, and copying is ruled out so that it is
    // closed only once.
    explicit Directory(int fd) : fd_(fd) {}
    ~Directory() { ::close(fd_); }
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    int Fd() const { return fd_; }

private:
    int fd_;
};

SoundFile::SoundFile(std::shared_ptr<const Directory> base, std::string path)
    : base_(std::move(base)), path_(std::move(path))
{
}

std::optional<SoundFile> SoundFile::Find(const std::string& posixPath)
{
    std::shared_ptr<const Directory> base;
    // An empty name also goes this way and then fails the lookup below, since fstatat() without
    // AT_EMPTY_PATH finds nothing for it.
    if (posixPath.empty() || posixPath.front() != '/') {
        const int fd = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return std::nullopt;
        base = std::make_shared<const Directory>(fd);
    }
    struct stat st {
    };
    // With flags 0 symbolic links are followed, so a link to a regular file is accepted. An
    // absolute name makes fstatat() ignore the directory argument.
    if (::fstatat(base ? base->Fd() : AT_FDCWD, posixPath.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return SoundFile(std::move(base), posixPath);
}

std::unique_ptr<SoundDecoder> SoundFile::Open() const
{
    return SoundDecoder::Open(base_ ? base_->Fd() : AT_FDCWD, path_);
}

} // namespace plat
