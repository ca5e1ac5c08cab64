// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/system/WinTypes.h"

#include <string>

namespace browse
{

// A directory search that, like the lists expect, leaves out every entry with a hidden, system,
// volume-label or folder bit that the asked-for attributes do not contain. Plain files (archive,
// read-only) are always found. Closes its search when it goes out of scope.
class DirectorySearch
{
public:
    // With foldersOnly, entries known to be no folder are skipped unseen (they may still come
    // when their kind is not known before looking).
    DirectorySearch(const std::string& pattern, plat::DWORD attributes, bool foldersOnly = false);
    ~DirectorySearch();
    DirectorySearch(const DirectorySearch&) = delete;
    DirectorySearch& operator=(const DirectorySearch&) = delete;

    // Steps to the next admitted entry; false when there is none (the first call finds the first).
    bool Next();

    const plat::WIN32_FIND_DATAA& Entry() const { return data_; }
    const std::string& Name() const { return data_.cFileName; }
    plat::DWORD Attributes() const { return data_.dwFileAttributes; }

private:
    bool Admitted() const;
    bool Step();

    plat::WIN32_FIND_DATAA data_; // filled by the search that handle_ starts, so declared first
    plat::HANDLE handle_;
    plat::DWORD excluded_;
    bool started_ = false;
};

} // namespace browse
