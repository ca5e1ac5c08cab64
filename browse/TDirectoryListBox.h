// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "browse/FolderEntries.h"
#include "platform/forms/TCustomListBox.h"

#include <string>

namespace browse
{

class TDriveComboBox;
class TFileListBox;
struct SplitPath;

// The folder list: the path from the drive root down to the current folder, then the current
// folder's subfolders. It keeps the process current directory and a linked file list on the
// folder it shows, and follows (and makes) the drive selector's changes of drive.
//
// Every move that gets past its first check ends with OnChange, after the file list has been
// told the folder; a failed move raises nothing. OnClick comes from selection changes by the user
// only; Enter and a double click go to the selected entry's folder.
class TDirectoryListBox : public plat::TCustomListBox
{
public:
    explicit TDirectoryListBox(plat::TComponent* owner);
    ~TDirectoryListBox() override;

    std::string CurrentFolder() const { return folder_; }
    // The folder setter: resolves the text against the folder shown and moves there (or to the
    // folder of a file the text names). An empty text, or the folder already shown, does nothing.
    void SetCurrentFolder(const std::string& text);
    // The same move for a text the file list has split already (it moves the lists to the folder
    // of the file it selects). A move that ends on the folder shown reads nothing again: the move
    // that brought the list there has read it. The events are those of every move.
    void MoveToFileOf(const std::string& text, const SplitPath& split);

    // The full path of an entry: empty at or beyond the end, EStringListError below 0.
    std::string EntryPath(int index) const;

    // Moves to the folder the platform keeps for a drive; called by the drive selector.
    void DriveChange(char letter);

    // Whether the volume of the folder shown tells names apart by case (read at every rebuild).
    bool CaseSensitive() const { return entries_.CaseSensitive(); }

    // Linking moves nothing; the file list gets a link back.
    TFileListBox* FileList() const { return fileList_; }
    void SetFileList(TFileListBox* fileList);

    // Set by the drive selector whose DirList is this list.
    TDriveComboBox* DriveCombo() const { return driveCombo_; }
    void SetDriveCombo(TDriveComboBox* driveCombo) { driveCombo_ = driveCombo; }

    plat::TNotifyEvent OnChange;

    bool ReadProperty(const std::string& name, const plat::TValue& value, plat::TReader& reader) override;

protected:
    // First showing: the entries are built, unless a move has read them already.
    void CreateHandle() override;
    void KeyPress(char& key) override;
    void DblClick() override;
    void DrawItem(QPainter& painter, const QStyleOptionViewItem& option, int index) override;
    // Rows are as high as the text of the list's font, and at least 16 pixels.
    void FontChanged() override;

private:
    // Whether a move reads the subfolders of a folder that is already shown.
    enum class Reading { Always, UnlessShown };

    bool IsShown(const std::string& text) const;
    void OpenSelected();
    void MoveTo(const SplitPath& split, Reading reading);
    bool EntriesRead() const;
    void Rebuild();
    void Moved(Reading reading);

    std::string folder_;
    FolderEntries entries_;
    bool entriesRead_ = false;
    TFileListBox* fileList_ = nullptr;
    TDriveComboBox* driveCombo_ = nullptr;
    bool settingFolder_ = false;
};

} // namespace browse
