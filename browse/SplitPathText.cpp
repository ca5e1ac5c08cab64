// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/SplitPathText.h"

#include "browse/PathRoutines.h"
#include "browse/PathText.h"
#include "platform/system/CurrentDirectory.h"

namespace browse
{

using namespace plat;

namespace
{

// Puts the process current directory back when the split ends, however it ends.
class DirectoryRestorer
{
public:
    DirectoryRestorer() : saved_(GetCurrentDirectoryA()) {}
    ~DirectoryRestorer()
    {
        // Uses the plain system call and ignores its result, because ChangeDirectory could throw
        // while an exception is already on its way.
        if (FolderExists(saved_))
            SetCurrentDirectoryA(saved_);
    }
    DirectoryRestorer(const DirectoryRestorer&) = delete;
    DirectoryRestorer& operator=(const DirectoryRestorer&) = delete;
    const std::string& saved() const { return saved_; }

private:
    std::string saved_;
};

std::string WithoutDrivePart(const std::string& text)
{
    return text.substr(DrivePart(text).size());
}

} // namespace

SplitPath SplitPathText(const std::string& text)
{
    // Made before the first move, so that it saves the caller's folder. That folder also supplies
    // the drive for a text that names none.
    const DirectoryRestorer restorer;
    const std::string& current = restorer.saved();
    SplitPath split;
    split.drive = current.empty() ? '\0' : current[0];

    std::string root;
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        split.folder = text.substr(1, text.size() - 2);
    } else {
        root = DrivePart(text);
        // With "C:\Sounds" current, "Media\ding.wav" gets the root "C:" and keeps its whole text
        // as the folder.
        if (root.empty()) {
            root = DrivePart(current);
            split.folder = text;
        } else {
            split.folder = text.substr(root.size());
        }
        split.drive = root.size() >= 2 && root[1] == ':' ? root[0] : '\0';
    }

    if (FolderExists(root))
        ChangeDirectory(root);
    split.last = LastPart(split.folder);
    std::string& folder = split.folder;
    const std::string& last = split.last;
    // The difference in length tells what stands before the last part. "\ding.wav" leaves just the
    // root; "\Sounds\ding.wav" has 16 characters, its last part 8, so 7 remain: "\Sounds".
    if (folder.size() == last.size() + 1)
        folder = "\\";
    else if (folder.size() > last.size())
        folder.resize(folder.size() - last.size() - 1);
    else {
        // There is no delimiter, so the folder is the one that is current after the move to the
        // root above.
        folder = WithoutDrivePart(GetCurrentDirectoryA());
        if (folder.empty())
            folder = "\\";
    }
    if (!folder.empty())
        ChangeDirectory(folder);
    // Runs after the folder has been entered, since the bare last part is looked up in the current
    // directory.
    if (!last.empty() && !HasWildcards(last) && !FileExists(last)) {
        ChangeDirectory(last);
        folder = folder.size() == 1 ? "\\" + last : folder + "\\" + last;
        // The name last refers to this same string, so it is cleared after the folder text has
        // taken it in.
        split.last.clear();
    }
    // No letter can carry the drive here, so the share goes back in front: "\\server\share" and
    // "\dir" give "\\server\share\dir".
    if (split.drive == '\0')
        folder = root + folder;
    return split;
}

} // namespace browse
