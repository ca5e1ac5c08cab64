// Refill of the file list over a large folder, with the list on screen, against the raw directory
// search of the same folder in the same run. The folder holds 100,000 files, 10,000 of them matching
// "*.wav", under names in no particular order and of mixed case, so the sort has real work.

#include "browse/TFileListBox.h"
#include "platform/system/CurrentDirectory.h"
#include "platform/system/DriveMap.h"
#include "platform/system/FindFile.h"

#include <QApplication>
#include <QListView>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

constexpr int fileCount = 100'000;
constexpr int everyNthIsWave = 10;
constexpr int waveCount = fileCount / everyNthIsWave;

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
        for (int i = 0; i < fileCount; ++i)
            touch(nameOf(i));
        plat::DriveMap::install(
            plat::DriveMap({plat::Drive{'C', path_, plat::DRIVE_FIXED, "", true, "", true}}));
        if (!plat::SetCurrentDirectoryA("C:\\"))
            std::abort();
    }
    ~LargeFolder() { std::filesystem::remove_all(path_); }

private:
    // "Kx3f09a1c2.wav", "mX0b1e7f40.txt": a letter of either case, then a scrambled number.
    static std::string nameOf(int i)
    {
        const unsigned scrambled = unsigned(i) * 2654435761u;
        const char letter = char((i % 2 ? 'A' : 'a') + (scrambled >> 27) % 26);
        char name[32];
        std::snprintf(name, sizeof name, "%c%08x.%s", letter, scrambled,
                      i % everyNthIsWave == 0 ? "wav" : "txt");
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
        if (names.size() != waveCount)
            state.SkipWithError("wrong number of matches");
        benchmark::DoNotOptimize(names.data());
    }
    state.SetItemsProcessed(state.iterations() * fileCount);
}

// A refill of the list shown on screen, up to the entries painted. The Mask alternates between two
// spellings that find the same files, so each write refills.
void FileListRefill(benchmark::State& state)
{
    useLargeFolder();
    TFileListBox list(nullptr);
    list.SetFileType({ftReadOnly, ftHidden, ftArchive, ftNormal});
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
        if (list.Items().Count() != waveCount)
            state.SkipWithError("wrong number of entries");
    }
    state.SetItemsProcessed(state.iterations() * fileCount);
}

BENCHMARK(RawDirectorySearch)->Unit(benchmark::kMillisecond);
BENCHMARK(FileListRefill)->Unit(benchmark::kMillisecond);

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
