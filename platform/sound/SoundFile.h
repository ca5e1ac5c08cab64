// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <optional>
#include <string>

namespace plat
{

class SoundDecoder;

// A wave file named by a play request, found at the moment of the request and opened later, on
// whichever thread reads it. A relative name keeps a handle on the current directory of that
// moment, not its path, so the file is the one that was meant even if the program has moved on
// (or the folder was renamed) by the time it is opened.
class SoundFile
{
public:
    // Only looks at the name: nullopt when nothing is there or it is not a regular file, so a FIFO,
    // a device or a folder is never opened. Costs a stat, never a read of the file.
    static std::optional<SoundFile> Find(const std::string& posixPath);

    // Opens and reads the header; may wait as long as the file system takes.
    std::unique_ptr<SoundDecoder> Open() const;

    const std::string& Path() const { return path_; }

private:
    class Directory;
    SoundFile(std::shared_ptr<const Directory> base, std::string path);

    std::shared_ptr<const Directory> base_; // null for an absolute name
    std::string path_;
};

} // namespace plat
