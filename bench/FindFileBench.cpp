// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Directory search over a large folder: the file services' FindFirstFileA/FindNextFileA against the
// plain POSIX loop they are built on (readdir + fnmatch + fstatat), on the same folder in the same
// run. The folder holds 100,000 entries, 10,000 of them matching "*.wav".

#include "platform/system/DriveMap.h"
#include "platform/system/FindFile.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Times the same search for "*.wav" in two ways, through the emulated Win32 calls and through a
// plain POSIX loop. Both benchmarks fetch the shared folder before their timed loop, so making the
// files is not measured. Each pass counts its matches and reports an error on a wrong count, so a
// faster but incomplete search cannot pass as a result.
constexpr int EntryCount = 100'000;
// EntryCount should stay a multiple of this: 100,005 entries would hold 10,001 wave files, while
// the checks divide and expect 10,000.
constexpr int EveryNthIsWave = 10;

// The folder, made once for all benchmarks and removed at exit.
class LargeFolder
{
public:
    LargeFolder()
    {
        // mkdtemp writes the final name over the six X characters, so it needs a string it can
        // modify.
        std::string pattern = (std::filesystem::temp_directory_path() / "findfilebench.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path_ = pattern;
        for (int i = 0; i < EntryCount; ++i) {
            char name[32];
            // Gives sound000000.wav for 0 and other000001.txt for 1.
            std::snprintf(name, sizeof name, i % EveryNthIsWave == 0 ? "sound%06d.wav" : "other%06d.txt", i);
            const int fd = open((path_ + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0)
                std::abort();
            close(fd);
        }
        // Maps C: to the folder, so that C:\*.wav searches the same files as the POSIX loop.
        plat::DriveMap::Install(
            plat::DriveMap({plat::Drive{'C', path_, plat::DRIVE_FIXED, "", true, "", true}}));
    }
    ~LargeFolder() { std::filesystem::remove_all(path_); }

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const LargeFolder& largeFolder()
{
    static LargeFolder folder;
    return folder;
}

void FindFirstNextFile(benchmark::State& state)
{
    // Called only for its effect: the first call makes the files and installs the drive.
    largeFolder();
    for (auto _ : state) {
        plat::WIN32_FIND_DATAA data;
        int found = 0;
        std::uint64_t newest = 0;
        plat::HANDLE search = plat::FindFirstFileA("C:\\*.wav", data);
        if (search != plat::INVALID_HANDLE_VALUE) {
            // FindFirstFileA has already filled in the first match, so it is counted before the
            // search moves on.
            do {
                ++found;
                newest = std::max<std::uint64_t>(newest, data.ftLastWriteTime.dwHighDateTime);
            } while (plat::FindNextFileA(search, data));
            plat::FindClose(search);
        }
        if (found != EntryCount / EveryNthIsWave)
            state.SkipWithError("wrong number of matches");
        benchmark::DoNotOptimize(newest);
    }
    // Counts the entries looked through, 100,000 a pass, not the 10,000 matches.
    state.SetItemsProcessed(state.iterations() * EntryCount);
}

void ReaddirFnmatchFstatat(benchmark::State& state)
{
    const std::string& folder = largeFolder().path();
    for (auto _ : state) {
        DIR* dir = opendir(folder.c_str());
        int found = 0;
        std::uint64_t newest = 0;
        while (const dirent* entry = readdir(dir)) {
            // Filtering by name first keeps fstatat to the matching files.
            if (fnmatch("*.wav", entry->d_name, FNM_CASEFOLD) != 0)
                continue;
            struct stat st;
            if (fstatat(dirfd(dir), entry->d_name, &st, 0) != 0)
                continue;
            ++found;
            newest = std::max<std::uint64_t>(newest, st.st_mtim.tv_sec);
        }
        closedir(dir);
        if (found != EntryCount / EveryNthIsWave)
            state.SkipWithError("wrong number of matches");
        // Keeps the compiler from dropping the time stamp work as unused.
        benchmark::DoNotOptimize(newest);
    }
    state.SetItemsProcessed(state.iterations() * EntryCount);
}

BENCHMARK(ReaddirFnmatchFstatat)->Unit(benchmark::kMillisecond);
BENCHMARK(FindFirstNextFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
