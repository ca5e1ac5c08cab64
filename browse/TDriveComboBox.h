// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "browse/DriveEntries.h"
#include "platform/forms/TCustomComboBox.h"

#include <memory>
#include <vector>

namespace browse
{

class TDirectoryListBox;

// The drive selector: a drop-down list of the machine's drives, linked to a folder list (DirList)
// that it moves to a chosen drive and that tells it back when a move changes the drive.
//
// The entries are read when the selector is first shown or first needed. Space and Enter do
// nothing on a closed list, and Escape only closes an open one.
class TDriveComboBox : public plat::TCustomComboBox
{
public:
    explicit TDriveComboBox(plat::TComponent* owner);
    ~TDriveComboBox() override;

    // Lower-case letter of the drive shown; NUL when the folder has no drive letter.
    char CurrentDrive() const { return currentDrive_; }
    // The selector step: selects the drive's entry and has the linked folder list change drive.
    void SetCurrentDrive(char letter);

    TDirectoryListBox* DirList() const { return dirList_; }
    void SetDirList(TDirectoryListBox* dirList);

    // The kind of an entry's drive (DRIVE_REMOVABLE ...).
    plat::UINT DriveKind(int index) const;

    bool ReadProperty(const std::string& name, const plat::TValue& value, plat::TReader& reader) override;

protected:
    void CreateHandle() override;
    void Click() override;
    bool AllowQtKey(const QKeyEvent& event) const override;

private:
    class PictureModel;

    void BuildEntries();
    void SelectCurrentDrive();

    char currentDrive_ = '\0';
    bool built_ = false;
    std::vector<DriveEntry> drives_;
    TDirectoryListBox* dirList_ = nullptr;
    std::unique_ptr<PictureModel> pictures_;
};

} // namespace browse
