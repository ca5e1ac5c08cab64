// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Refill of the file list over a large folder, with the list on screen, against the raw directory
// search of the same folder in the same run. The folder holds 100,000 files, 10,000 of them matching
// "*.wav", under names in no particular order and of mixed case, so the sort has real work.
// Then a whole move of a folder list and its file list, linked as in the main window, into a
// folder of 100,000 files of which 90,000 are wave files, with the memory it takes.
// Last, a start on a file as the main window makes it, in folders of 10,000, 100,000 and 1,000,000
// entries, next to the raw loop over the same folder, with the resident memory per listed name.

#include "StartFolder.h"
#include "browse/PathText.h"
#include "browse/TDirectoryListBox.h"
#include "browse/TFileListBox.h"
#include "platform/system/CurrentDirectory.h"
#include "platform/system/DriveMap.h"
#include "platform/system/FindFile.h"

#include <QApplication>
#include <QListView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace browse;

namespace
{

constexpr int FileCount = 100'000;
constexpr int EveryNthIsWave = 10;
constexpr int WaveCount = FileCount / EveryNthIsWave;
// The attributes the program's file list shows.
constexpr browse::TFileType listedTypes{browse::ftReadOnly, browse::ftHidden, browse::ftArchive,
                                        browse::ftNormal};

// The folder, made once for all benchmarks and removed at exit; installed as drive C:.
class LargeFolder
{
public:
    LargeFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "filelistbench.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path_ = pattern;
        for (int i = 0; i < FileCount; ++i)
            touch(nameOf(i));
        // Drive D: holds the folder Many: 100,000 files, all but every tenth of them wave files.
        const std::string many = path_ + "/D/Many";
        std::filesystem::create_directories(many);
        for (int i = 0; i < FileCount; ++i)
            touch("D/Many/" + mostlyWaveNameOf(i));
        plat::DriveMap::Install(plat::DriveMap({
            plat::Drive{'C', path_, plat::DRIVE_FIXED, "", true, "", true},
            plat::Drive{'D', path_ + "/D", plat::DRIVE_FIXED, "", true, "", true},
        }));
        if (!plat::SetCurrentDirectoryA("C:\\"))
            std::abort();
    }
    ~LargeFolder() { std::filesystem::remove_all(path_); }

    static constexpr int mostlyWaveCount = FileCount - FileCount / 10;

private:
    // "Kx3f09a1c2.wav", "mX0b1e7f40.txt": a letter of either case, then a scrambled number.
    static std::string nameOf(int i)
    {
        const unsigned scrambled = unsigned(i) * 2654435761u;
        const char letter = char((i % 2 ? 'A' : 'a') + (scrambled >> 27) % 26);
        char name[32];
        std::snprintf(name, sizeof name, "%c%08x.%s", letter, scrambled,
                      i % EveryNthIsWave == 0 ? "wav" : "txt");
        return name;
    }

    // "w000000.wav", "W000001.wav", ..., every tenth "w000009.txt".
    static std::string mostlyWaveNameOf(int i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "%c%06d.%s", i % 2 ? 'W' : 'w', i, i % 10 == 9 ? "txt" : "wav");
        return name;
    }

    void touch(const std::string& name) const
    {
        const int fd = open((path_ + "/" + name).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0)
            std::abort();
        close(fd);
    }

    std::string path_;
};

void useLargeFolder()
{
    static LargeFolder folder;
}

// The search a refill is built on, alone: every "*.wav" name with its attributes.
void RawDirectorySearch(benchmark::State& state)
{
    useLargeFolder();
    for (auto _ : state) {
        plat::WIN32_FIND_DATAA data;
        std::vector<std::string> names;
        plat::HANDLE search = plat::FindFirstFileA("*.wav", data);
        if (search != plat::INVALID_HANDLE_VALUE) {
            do
                names.push_back(data.cFileName);
            while (plat::FindNextFileA(search, data));
            plat::FindClose(search);
        }
        if (names.size() != WaveCount)
            state.SkipWithError("wrong number of matches");
        benchmark::DoNotOptimize(names.data());
    }
    state.SetItemsProcessed(state.iterations() * FileCount);
}

// A refill of the list shown on screen, up to the entries painted. The Mask alternates between two
// spellings that find the same files, so each write refills.
void FileListRefill(benchmark::State& state)
{
    useLargeFolder();
    TFileListBox list(nullptr);
    list.SetFileType(listedTypes);
    list.SetMask("*.WAV");
    list.SetBounds(0, 0, 240, 400);
    list.Widget()->show();
    QApplication::processEvents();
    bool upper = false;
    for (auto _ : state) {
        list.SetMask(upper ? "*.WAV" : "*.wav");
        upper = !upper;
        QApplication::processEvents();
        list.Widget()->repaint();
        if (list.Items().Count() != WaveCount)
            state.SkipWithError("wrong number of entries");
    }
    state.SetItemsProcessed(state.iterations() * FileCount);
}

// Resident memory of the process, in MiB.
double ResidentMiB()
{
    return ResidentBytes() / (1024.0 * 1024.0);
}

// A move of the linked lists, on screen, from the drive's root into the folder of 100,000 files:
// the folder list reads its subfolders, the file list its 90,000 wave files, sorted, up to the
// entries painted. Only the move in is timed. The counters give the resident memory that the two
// filled lists add, and the process's peak.
void EnteringAFolderOfMostlyWaveFiles(benchmark::State& state)
{
    useLargeFolder();
    if (!plat::SetCurrentDirectoryA("D:\\"))
        state.SkipWithError("no drive D:");
    const double before = ResidentMiB();
    double filled = before;
    {
        TDirectoryListBox dirList(nullptr);
        TFileListBox fileList(nullptr);
        dirList.SetFileList(&fileList);
        fileList.SetFileType(listedTypes);
        fileList.SetMask("*.wav");
        dirList.SetBounds(0, 0, 180, 230);
        fileList.SetBounds(0, 0, 240, 250);
        dirList.Widget()->show();
        fileList.Widget()->show();
        QApplication::processEvents();
        for (auto _ : state) {
            dirList.SetCurrentFolder("D:\\Many");
            QApplication::processEvents();
            fileList.Widget()->repaint();
            if (fileList.Items().Count() != LargeFolder::mostlyWaveCount)
                state.SkipWithError("wrong number of entries");
            filled = std::max(filled, ResidentMiB());
            state.PauseTiming();
            dirList.SetCurrentFolder("D:\\");
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["lists_MiB"] = filled - before;
    state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024.0;
    state.SetItemsProcessed(state.iterations() * FileCount);
    plat::SetCurrentDirectoryA("C:\\");
}

// The linked lists, set up as the main window sets them up, moved to `file`, shown and painted.
struct StartedLists {
    explicit StartedLists(const char* file)
    {
        dirList->SetFileList(fileList.get());
        fileList->SetFileType(listedTypes);
        fileList->SetMask("*.wav");
        dirList->SetBounds(8, 64, 177, 228);
        fileList->SetBounds(192, 40, 241, 252);
        dirList->SetCurrentFolder(FolderPart(file));
        fileList->SetFilePath(file);
        dirList->Widget()->show();
        fileList->Widget()->show();
        QApplication::processEvents();
        dirList->View()->viewport()->repaint();
        fileList->View()->viewport()->repaint();
    }

    std::unique_ptr<TDirectoryListBox> dirList = std::make_unique<TDirectoryListBox>(nullptr);
    std::unique_ptr<TFileListBox> fileList = std::make_unique<TFileListBox>(nullptr);
};

// A start on the drive's root, which holds the one folder and no file.
void StartOnTheRoot()
{
    const StartedLists lists("S:\\");
    plat::SetCurrentDirectoryA("S:\\");
}

// A start on a file as the main window makes it: the folder list moves to the file's folder, the
// file list to the file, which it selects; then both lists are shown and painted. Timed from the
// lists' making to the painted window. The counters give the resident memory the filled lists add
// per listed name (folder entries and file names), taken on the first start after one on the
// drive's root, and the peak.
void StartOnAFile(benchmark::State& state)
{
    const StartFolder& folder = StartFolder::OfSize(int(state.range(0)));
    if (!plat::SetCurrentDirectoryA("S:\\"))
        state.SkipWithError("no drive S:");
    const double listed = folder.WaveCount() + folder.FolderCount();
    // Benchmark calls this function more than once; only the first start in the process shows the
    // memory the lists take, before freed memory is reused.
    static std::map<std::int64_t, double> perName;
    const bool first = perName.count(state.range(0)) == 0;
    if (first)
        StartOnTheRoot(); // what Qt takes once, for the first lists shown, is not the names'
    const double before = ResidentBytes();
    for (auto _ : state) {
        auto lists = std::make_unique<StartedLists>(StartFolder::startText);
        state.PauseTiming();
        if (lists->fileList->Items().Count() != folder.WaveCount() || lists->fileList->ItemIndex() != 0 ||
            lists->dirList->Items().Count() != folder.FolderCount() + 2)
            state.SkipWithError("wrong entries");
        if (first && !perName.count(state.range(0)))
            perName[state.range(0)] = (ResidentBytes() - before) / listed;
        lists.reset();
        plat::SetCurrentDirectoryA("S:\\");
        state.ResumeTiming();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["bytes_per_name"] = perName[state.range(0)];
    state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024.0;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(RawDirectorySearch)->Unit(benchmark::kMillisecond);
BENCHMARK(FileListRefill)->Unit(benchmark::kMillisecond);
BENCHMARK(EnteringAFolderOfMostlyWaveFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(StartOnAFile)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
