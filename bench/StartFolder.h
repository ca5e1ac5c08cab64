// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The folder a start on a file opens, for the benchmarks of a start: ENTRIES entries, of which
// every tenth is a wave file and every hundredth a subfolder, the rest text files, under names of
// mixed case in no useful order. Made on a memory file system when there is one (/dev/shm), once
// per size and process, removed at exit. Installed as drive S: with the folder S:\Big; the file
// the start names is S:\Big\<StartFolder::fileName>.
//
// The raw loop is what any program listing the folder must do at least: read every entry, match
// the wave pattern, and look at each match (and at each entry of unknown kind) once.

#include "platform/system/DriveMap.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class StartFolder
{
public:
    static constexpr const char* fileName = "a0000000.wav";
    static constexpr const char* startText = "S:\\Big\\a0000000.wav";

    // The folder of that many entries, made on first use and installed as drive S:.
    static const StartFolder& OfSize(int entries)
    {
        static std::map<int, std::unique_ptr<StartFolder>> made;
        std::unique_ptr<StartFolder>& folder = made[entries];
        if (!folder)
            folder.reset(new StartFolder(entries));
        plat::DriveMap::Install(
            plat::DriveMap({plat::Drive{'S', folder->root_, plat::DRIVE_FIXED, "", true, "", true}}));
        return *folder;
    }

    ~StartFolder() { std::filesystem::remove_all(root_); }
    StartFolder(const StartFolder&) = delete;
    StartFolder& operator=(const StartFolder&) = delete;

    int WaveCount() const { return entries_ / 10; }
    int FolderCount() const { return entries_ / 100; }
    const std::string& posixFolder() const { return folder_; }

    // readdir, fnmatch("*.wav") ignoring case, fstatat of each match and of each entry whose kind
    // the listing does not give; returns the number of wave files and folders found.
    int RawLoop() const
    {
        DIR* dir = opendir(folder_.c_str());
        if (!dir)
            std::abort();
        int found = 0;
        struct stat st;
        while (const dirent* entry = readdir(dir)) {
            const bool wave = fnmatch("*.wav", entry->d_name, FNM_CASEFOLD) == 0;
            if (wave || entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
                found += fstatat(dirfd(dir), entry->d_name, &st, 0) == 0 && (wave || S_ISDIR(st.st_mode)) &&
                         entry->d_name[0] != '.';
        }
        closedir(dir);
        return found;
    }

private:
    explicit StartFolder(int entries) : entries_(entries)
    {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : nullptr;
        std::string pattern = ((base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
                               "startfolder.XXXXXX")
                                  .string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        root_ = pattern;
        folder_ = root_ + "/Big";
        std::filesystem::create_directory(folder_);
        for (int i = 0; i < entries; ++i) {
            const std::string path = folder_ + "/" + nameOf(i);
            if (i % 100 == 55) {
                if (mkdir(path.c_str(), 0755) != 0)
                    std::abort();
                continue;
            }
            const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0)
                std::abort();
            close(fd);
        }
    }

    // "a0000000.wav" first, then "Kx3f09a1c2.wav", "mX0b1e7f40.txt", "Q7c1d2e3f" (a folder).
    static std::string nameOf(int i)
    {
        if (i == 0)
            return fileName;
        const unsigned scrambled = unsigned(i) * 2654435761u;
        const char letter = char((i % 2 ? 'A' : 'b') + (scrambled >> 27) % 25);
        char name[32];
        std::snprintf(name, sizeof name, "%c%08x%s", letter, scrambled,
                      i % 100 == 55 ? "" : (i % 10 == 0 ? ".wav" : ".txt"));
        return name;
    }

    int entries_;
    std::string root_;
    std::string folder_;
};

// Resident memory of the process, in bytes.
inline double ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// The raw loop over the folder of a start, timed: the yardstick each benchmark of a start is set
// beside.
inline void RawLoopOfAStart(benchmark::State& state)
{
    const StartFolder& folder = StartFolder::OfSize(int(state.range(0)));
    for (auto _ : state)
        if (folder.RawLoop() != folder.WaveCount() + folder.FolderCount())
            state.SkipWithError("wrong number of entries");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(RawLoopOfAStart)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
