// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/FolderEntries.h"

#include "browse/DirectorySearch.h"
#include "browse/NameSort.h"
#include "browse/PathText.h"
#include "platform/forms/EStringListError.h"
#include "platform/system/FileSystemWait.h"
#include "platform/system/FreedMemory.h"
#include "platform/system/Volumes.h"

namespace browse
{

using namespace plat;

namespace
{

bool EndsWithBackslash(const std::string& text)
{
    return !text.empty() && text.back() == '\\';
}

std::string Joined(const std::string& folder, const std::string& name)
{
    return EndsWithBackslash(folder) ? folder + name : folder + "\\" + name;
}

// A folder whose name holds a colon cannot be entered by its path text: the text splits at the
// colon, so the move would fail or, worse, reach another folder. Such folders are not listed.
bool Enterable(const std::string& name)
{
    return name.find(':') == std::string::npos;
}

// The names ordered as the locale orders them ignoring case. Names equal ignoring case keep one
// place each only on a case-sensitive volume, where both are real folders; elsewhere the second
// is a duplicate and is dropped.
std::vector<std::string> SortedNames(std::vector<std::string> names, bool caseSensitive)
{
    const std::vector<bool> twins = SortIgnoringCase(names);
    std::vector<std::string> kept;
    kept.reserve(names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (twins[k] && (!caseSensitive || names[k] == names[k - 1]))
            continue;
        kept.push_back(std::move(names[k]));
    }
    return kept;
}

} // namespace

FolderEntries FolderEntries::Read(const std::string& folder)
{
    FolderEntries result;
    result.folder_ = folder;
    DWORD flags = 0;
    if (GetVolumeInformationA(DrivePart(folder) + "\\", nullptr, &flags))
        result.caseSensitive_ = (flags & FILE_CASE_SENSITIVE_SEARCH) != 0;
    result.AddPathEntries();
    result.currentIndex_ = result.Count() - 1;
    result.AddSubfolders();
    return result;
}

void FolderEntries::AddPathEntries()
{
    const std::string root = DrivePart(folder_) + "\\";
    std::string rest = folder_;
    const bool network = root.size() > 1 && root[1] == '\\';
    if (network) {
        Add(root, Kind::Ancestor);
        rest = folder_.size() > root.size() ? folder_.substr(root.size()) : std::string();
    }
    if (rest.empty())
        return;
    if (!EndsWithBackslash(rest)) {
        for (std::size_t slash = rest.find('\\'); slash != std::string::npos; slash = rest.find('\\')) {
            std::string ancestor = rest.substr(0, slash);
            if (entries_.empty())
                ancestor += '\\'; // the drive root: "C:" becomes "C:\"
            Add(std::move(ancestor), Kind::Ancestor);
            rest.erase(0, slash + 1);
        }
    }
    Add(std::move(rest), Kind::Current);
}

void FolderEntries::AddSubfolders()
{
    std::vector<std::string> names;
    // The whole listing is one wait: a folder that stops answering holds the worker, not the window.
    FileSystemWait::Run([&] {
        DirectorySearch search(Joined(folder_, "*.*"), FILE_ATTRIBUTE_DIRECTORY, true);
        while (search.Next()) {
            const std::string& name = search.Name();
            if ((search.Attributes() & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != ".." &&
                Enterable(name))
                names.push_back(name);
        }
    });
    std::vector<std::string> sorted = SortedNames(std::move(names), caseSensitive_);
    entries_.reserve(entries_.size() + sorted.size());
    for (std::string& name : sorted)
        Add(std::move(name), Kind::Subfolder);
    GiveBackFreedMemory(sorted.size());
}

void FolderEntries::Add(std::string text, Kind kind)
{
    const int level = kind == Kind::Subfolder ? currentIndex_ + 1 : Count();
    entries_.push_back({std::move(text), kind, level});
}

std::string FolderEntries::Path(int index) const
{
    if (index >= Count())
        return {};
    if (index < 0)
        throw EStringListError::IndexOutOfBounds(index);
    const std::string drive = DrivePart(folder_);
    if (index == 0)
        return drive + "\\";
    const Entry& entry = entries_[index];
    if (entry.kind == Kind::Subfolder)
        return Joined(folder_, entry.text);
    if (entry.kind == Kind::Current)
        return folder_;
    // An ancestor: the folder up to its (index + 1)-th backslash after the drive part. In the
    // byte strings kept here no part of a multi-byte character is a backslash.
    std::size_t end = drive.size();
    for (int count = 0; count <= index && end != std::string::npos; ++count)
        end = folder_.find('\\', count == 0 ? end : end + 1);
    return folder_.substr(0, end);
}

} // namespace browse
