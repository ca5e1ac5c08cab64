// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A move of the folder list into a folder with 10,000 subfolders, with the rebuilt list painted,
// against the plain directory search of the same folder (FindFirstFileA/FindNextFileA), in the
// same run. The move searches, sorts by the locale ignoring case and refills the list; the target
// is at most twice the time of the search alone.
// Then the folder list's part of a start on a file, in folders of 10,000, 100,000 and 1,000,000
// entries, next to the raw loop over the same folder, with the resident memory per listed folder.

#include "StartFolder.h"
#include "browse/PathText.h"
#include "browse/TDirectoryListBox.h"
#include "platform/system/CurrentDirectory.h"
#include "platform/system/DriveMap.h"
#include "platform/system/FindFile.h"

#include <QApplication>
#include <QListView>
#include <QLocale>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

using namespace browse;

namespace
{

constexpr int FolderCount = 10'000;

// The folder, made once for all benchmarks and removed at exit: C:\Big with subfolders whose
// names mix cases and come from the disk in no useful order.
class LargeFolder
{
public:
    LargeFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "dirlistbench.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path_ = pattern;
        for (int i = 0; i < FolderCount; ++i) {
            char name[32];
            const int scrambled = int((i * 7919L) % FolderCount);
            std::snprintf(name, sizeof name, i % 2 ? "Take %05d" : "take %05d b", scrambled);
            std::filesystem::create_directories(path_ + "/Big/" + name);
        }
        plat::DriveMap::Install(
            plat::DriveMap({plat::Drive{'C', path_, plat::DRIVE_FIXED, "", true, "", true}}));
        plat::SetCurrentDirectoryA("C:\\");
    }
    ~LargeFolder() { std::filesystem::remove_all(path_); }

private:
    std::string path_;
};

const LargeFolder& largeFolder()
{
    static LargeFolder folder;
    return folder;
}

void DirectorySearch(benchmark::State& state)
{
    largeFolder();
    for (auto _ : state) {
        plat::WIN32_FIND_DATAA data;
        int found = 0;
        plat::HANDLE search = plat::FindFirstFileA("C:\\Big\\*.*", data);
        if (search != plat::INVALID_HANDLE_VALUE) {
            do {
                found += (data.dwFileAttributes & plat::FILE_ATTRIBUTE_DIRECTORY) != 0;
            } while (plat::FindNextFileA(search, data));
            plat::FindClose(search);
        }
        if (found != FolderCount + 2)
            state.SkipWithError("wrong number of folders");
    }
    state.SetItemsProcessed(state.iterations() * FolderCount);
}

// The entries alone: search, sort and the case-sensitive flag, without the list.
void ReadEntries(benchmark::State& state)
{
    largeFolder();
    for (auto _ : state) {
        const FolderEntries entries = FolderEntries::Read("C:\\Big");
        if (entries.Count() != FolderCount + 2)
            state.SkipWithError("wrong number of entries");
    }
    state.SetItemsProcessed(state.iterations() * FolderCount);
}

void MoveIntoFolderShown(benchmark::State& state)
{
    largeFolder();
    TDirectoryListBox list(nullptr);
    list.SetBounds(0, 0, 177, 228);
    list.Widget()->show();
    QApplication::processEvents();
    list.SetCurrentFolder("C:\\Big");
    for (auto _ : state) {
        // The folder shown, named with a trailing backslash: a full move, as into another folder.
        list.SetCurrentFolder("C:\\Big\\");
        list.View()->viewport()->repaint();
        if (list.Items().Count() != FolderCount + 2)
            state.SkipWithError("wrong number of entries");
    }
    state.SetItemsProcessed(state.iterations() * FolderCount);
}

// A folder list moved to a folder, shown and painted.
std::unique_ptr<TDirectoryListBox> ShownFolderList(const std::string& folder)
{
    auto list = std::make_unique<TDirectoryListBox>(nullptr);
    list->SetBounds(8, 64, 177, 228);
    list->SetCurrentFolder(folder);
    list->Widget()->show();
    QApplication::processEvents();
    list->View()->viewport()->repaint();
    return list;
}

// The folder list of a start on a file, alone: made, moved to the file's folder as the main window
// does, shown and painted. The counter gives the resident memory the filled list adds per entry,
// taken on the first start in the process (after one on the drive's root, for what Qt takes once),
// before freed memory is reused.
void FolderListStartOnAFile(benchmark::State& state)
{
    const StartFolder& folder = StartFolder::OfSize(int(state.range(0)));
    plat::SetCurrentDirectoryA("S:\\");
    static std::map<std::int64_t, double> perEntry;
    const bool first = perEntry.count(state.range(0)) == 0;
    if (first)
        ShownFolderList("S:\\"); // what Qt takes once, for the first list shown, is not the names'
    const double before = ResidentBytes();
    for (auto _ : state) {
        auto list = ShownFolderList(FolderPart(StartFolder::startText));
        state.PauseTiming();
        if (list->Items().Count() != folder.FolderCount() + 2)
            state.SkipWithError("wrong number of entries");
        if (first && !perEntry.count(state.range(0)))
            perEntry[state.range(0)] = (ResidentBytes() - before) / list->Items().Count();
        list.reset();
        plat::SetCurrentDirectoryA("S:\\");
        state.ResumeTiming();
    }
    state.counters["bytes_per_name"] = perEntry[state.range(0)];
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(DirectorySearch)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveIntoFolderShown)->Unit(benchmark::kMillisecond);
BENCHMARK(FolderListStartOnAFile)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
