// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/DirectorySearch.h"

#include "platform/system/FindFile.h"

namespace browse
{

using namespace plat;

namespace
{

// An entry can be barred only by these bits. Asking for FILE_ATTRIBUTE_DIRECTORY alone leaves the
// hidden, system and volume-label bits in excluded_, so visible folders and plain files both pass.
constexpr DWORD FilteredBits =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_VOLUME_LABEL | FILE_ATTRIBUTE_DIRECTORY;

} // namespace

DirectorySearch::DirectorySearch(const std::string& pattern, DWORD attributes, bool foldersOnly)
    : data_(), handle_(FindFirstFileExA(
                   pattern, foldersOnly ? FindExSearchLimitToDirectories : FindExSearchNameMatch, data_)),
      excluded_(~attributes & FilteredBits)
{
}

DirectorySearch::~DirectorySearch()
{
    if (handle_ != INVALID_HANDLE_VALUE)
        FindClose(handle_);
}

bool DirectorySearch::Next()
{
    // Without this check, Step() would report the first entry of a search that never opened.
    if (handle_ == INVALID_HANDLE_VALUE)
        return false;
    do {
        if (!Step())
            return false;
    } while (!Admitted());
    return true;
}

bool DirectorySearch::Step()
{
    if (!started_) {
        started_ = true;
        return true; // the first entry came with the search itself
    }
    return FindNextFileA(handle_, data_);
}

bool DirectorySearch::Admitted() const
{
    // One excluded bit is enough: a hidden folder is dropped when only the folder bit was asked
    // for.
    return (data_.dwFileAttributes & excluded_) == 0;
}

} // namespace browse
