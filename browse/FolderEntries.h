// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

namespace browse
{

// The entries a folder list shows for one folder: the root and the ancestors down to the folder,
// the folder itself, then its subfolders. Logic only, so it can be read and tested without a screen.
class FolderEntries
{
public:
    enum class Kind { Ancestor, Current, Subfolder }; // a root entry is an ancestor

    struct Entry {
        std::string text;
        Kind kind = Kind::Subfolder;
        int level = 0; // depth below the root, for the indentation
    };

    FolderEntries() = default;

    // Reads the volume's case-sensitive flag and the folder's visible subfolders. `folder` is a
    // full folder text as the process current directory gives it ("C:\Windows\Media", "C:\",
    // "\\server\share\dir").
    static FolderEntries Read(const std::string& folder);

    const std::string& Folder() const { return folder_; }
    const std::vector<Entry>& Entries() const { return entries_; }
    int Count() const { return int(entries_.size()); }
    // The entry of the folder itself (the last one before the subfolders); -1 when there are none.
    int CurrentIndex() const { return currentIndex_; }
    bool CaseSensitive() const { return caseSensitive_; }

    // The full path of an entry: empty at or beyond the end, EStringListError below 0.
    std::string Path(int index) const;

private:
    void AddPathEntries();
    void AddSubfolders();
    void Add(std::string text, Kind kind);

    std::string folder_;
    std::vector<Entry> entries_;
    int currentIndex_ = -1;
    bool caseSensitive_ = false;
};

} // namespace browse
