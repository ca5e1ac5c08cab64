// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/FindFile.h"

#include "platform/system/FileAttributes.h"
#include "platform/system/FileSystemWait.h"
#include "platform/system/FileTime.h"
#include "platform/system/LastError.h"
#include "platform/system/PathConversion.h"
#include "platform/system/WildcardPattern.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <unordered_set>

namespace plat
{

namespace
{

// Whether a POSIX name reads back as itself when the program uses it as a bare path text: a
// backslash would split it into folders, and a colon after its first byte would make it a path on
// that drive ("c:ding.wav" is ding.wav in drive C's folder). Other names are listed.
bool IsBareName(std::string_view name)
{
    return name.find('\\') == std::string_view::npos && !(name.size() >= 2 && name[1] == ':');
}

// One open search: the folder's stream, the pattern, and which of its entries come next. A search
// for one name that exists as written needs no stream (dir is null): it looks at that entry only.
class Search
{
public:
    Search(DIR* dir, std::string_view pattern, bool withDotEntries, bool foldersOnly)
        : dir_(dir), pattern_(pattern), dotEntriesLeft_(withDotEntries ? 2 : 0), foldersOnly_(foldersOnly)
    {
    }
    ~Search()
    {
        if (dir_)
            closedir(dir_);
    }
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    // A name without wildcards that exists exactly as written is the only result; `path` names
    // it relative to the folder's stream, or in full when there is none.
    void RestrictTo(std::string name, std::string path)
    {
        exactName_ = std::move(name);
        exactPath_ = std::move(path);
        dotEntriesLeft_ = 0;
    }

    bool Next(WIN32_FIND_DATAA& data)
    {
        if (exactName_) {
            const bool found = Fill(exactPath_.c_str(), exactName_->c_str(), data);
            exactName_.reset();
            exhausted_ = true;
            return found;
        }
        while (dotEntriesLeft_ > 0) {
            const char* name = dotEntriesLeft_-- == 2 ? "." : "..";
            if (pattern_.Matches(name) && Fill(name, name, data))
                return true;
        }
        while (!exhausted_) {
            const dirent* entry = readdir(dir_);
            if (!entry) {
                exhausted_ = true;
                break;
            }
            const std::string_view name = entry->d_name;
            if (name == "." || name == ".." || !IsBareName(name) || (foldersOnly_ && KnownNoFolder(*entry)))
                continue;
            if (pattern_.Matches(name) && Fill(entry->d_name, entry->d_name, data))
                return true;
        }
        return false;
    }

private:
    // False for an entry that is not there when looked at: a dangling link, or one just removed.
    bool Fill(const char* path, const char* name, WIN32_FIND_DATAA& data)
    {
        struct stat st;
        if (fstatat(dir_ ? dirfd(dir_) : AT_FDCWD, path, &st, 0) != 0)
            return false;
        data.cFileName = name;
        data.dwFileAttributes = AttributesFromStat(data.cFileName, st);
        data.ftLastWriteTime = FileTimeFromTimespec(st.st_mtim);
        return true;
    }

    static bool KnownNoFolder(const dirent& entry)
    {
        return entry.d_type != DT_DIR && entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN;
    }

    DIR* dir_;
    WildcardPattern pattern_;
    int dotEntriesLeft_;
    bool foldersOnly_;
    std::optional<std::string> exactName_;
    std::string exactPath_;
    bool exhausted_ = false;
};

struct Registry {
    std::mutex mutex;
    std::unordered_set<Search*> open;
};

Registry& OpenSearches()
{
    static Registry r;
    return r;
}

HANDLE Fail(DWORD code)
{
    SetLastError(code);
    return INVALID_HANDLE_VALUE;
}

Search* LookUp(HANDLE handle)
{
    Registry& r = OpenSearches();
    std::lock_guard lock(r.mutex);
    const auto it = r.open.find(static_cast<Search*>(handle));
    return it == r.open.end() ? nullptr : *it;
}

// Whether the folder could be opened for reading and holds an entry of exactly this name: then a
// search for that name is answered by looking at the entry alone, without reading the folder.
bool ReadableWithEntry(const std::string& folder, const std::string& name)
{
    struct stat st;
    return faccessat(AT_FDCWD, folder.c_str(), R_OK, AT_EACCESS) == 0 &&
           fstatat(AT_FDCWD, (folder + "/" + name).c_str(), &st, 0) == 0;
}

DWORD ErrorOfOpeningFolder(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOMEDIUM:
        return ERROR_NOT_READY;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    default:
        return ERROR_PATH_NOT_FOUND; // the folder of a search is never its last part
    }
}

HANDLE StartSearch(const std::string& patternText, FINDEX_SEARCH_OPS searchOp, WIN32_FIND_DATAA& data)
{
    const std::string pattern = patternText.substr(0, patternText.find('\0'));
    // Split into folder and name pattern: "C:\Sounds\*.wav", "C:*.wav", "*.wav", "\*.wav".
    std::size_t cut = pattern.find_last_of("\\/");
    std::string folder;
    std::string name;
    if (cut != std::string::npos) {
        folder = pattern.substr(0, cut);
        if (folder.empty() || (folder.size() == 2 && folder[1] == ':'))
            folder += '\\';
        name = pattern.substr(cut + 1);
    } else if (pattern.size() >= 2 && pattern[1] == ':') {
        folder = pattern.substr(0, 2);
        name = pattern.substr(2);
    } else {
        folder = ".";
        name = pattern;
    }
    if (name.empty())
        return Fail(ERROR_FILE_NOT_FOUND);

    const PathLocation location = LocatePathText(folder);
    if (location.error != ERROR_SUCCESS)
        return Fail(location.error);
    if (location.text.size() + 1 + name.size() >= MAX_PATH)
        return Fail(ERROR_FILENAME_EXCED_RANGE);

    const bool plainName =
        name.find_first_of("*?") == std::string::npos && name != "." && name != ".." && IsBareName(name);
    std::unique_ptr<Search> search;
    if (plainName && ReadableWithEntry(location.posix, name)) {
        search = std::make_unique<Search>(nullptr, name, false, false);
        search->RestrictTo(name, location.posix + "/" + name);
    } else {
        DIR* dir = opendir(location.posix.c_str());
        if (!dir) {
            const int error = errno;
            const DWORD code = AccessError(location, error, true);
            // No medium, or a wildcard in a folder part that no folder has as written.
            if (code == ERROR_NOT_READY || code == ERROR_INVALID_NAME)
                return Fail(code);
            // The folder named is a file: its name followed by a separator is no valid name.
            return Fail(code == ERROR_DIRECTORY ? ERROR_INVALID_NAME : ErrorOfOpeningFolder(error));
        }
        search =
            std::make_unique<Search>(dir, name, !location.isRoot, searchOp == FindExSearchLimitToDirectories);
        struct stat st;
        if (plainName && fstatat(dirfd(dir), name.c_str(), &st, 0) == 0)
            search->RestrictTo(name, name);
    }

    if (!search->Next(data))
        return Fail(ERROR_FILE_NOT_FOUND);
    Registry& r = OpenSearches();
    std::lock_guard lock(r.mutex);
    r.open.insert(search.get());
    return search.release();
}

} // namespace

HANDLE FindFirstFileA(const std::string& patternText, WIN32_FIND_DATAA& data)
{
    return FindFirstFileExA(patternText, FindExSearchNameMatch, data);
}

// Opening the folder and reading its first entries may wait on the file system; the entries after
// them are read by FindNextFileA, which a whole listing wraps in one wait of its own.
HANDLE FindFirstFileExA(const std::string& patternText, FINDEX_SEARCH_OPS searchOp, WIN32_FIND_DATAA& data)
{
    return FileSystemWait::Run([&] { return StartSearch(patternText, searchOp, data); });
}

bool FindNextFileA(HANDLE handle, WIN32_FIND_DATAA& data)
{
    Search* search = LookUp(handle);
    if (!search) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (!search->Next(data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return false;
    }
    return true;
}

bool FindClose(HANDLE handle)
{
    Registry& r = OpenSearches();
    std::unique_lock lock(r.mutex);
    const auto it = r.open.find(static_cast<Search*>(handle));
    if (it == r.open.end()) {
        lock.unlock();
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    Search* search = *it;
    r.open.erase(it);
    lock.unlock();
    delete search;
    return true;
}

} // namespace plat
