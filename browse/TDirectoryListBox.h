#pragma once

#include "platform/forms/TCustomListBox.h"

namespace plat
{

class TDriveComboBox;
class TFileListBox;

// The folder list: the path to the current folder and its subfolders, linked to a file list
// (FileList) and, back, to the drive selector that names it as its DirList.
class TDirectoryListBox : public TCustomListBox
{
public:
    explicit TDirectoryListBox(TComponent* owner);
    ~TDirectoryListBox() override;

    TFileListBox* FileList() const { return fileList_; }
    void SetFileList(TFileListBox* fileList);

    TDriveComboBox* DriveCombo() const { return driveCombo_; }
    void SetDriveCombo(TDriveComboBox* driveCombo) { driveCombo_ = driveCombo; }

    // Raised after every completed move of the list.
    TNotifyEvent OnChange;

    bool ReadProperty(const std::string& name, const TValue& value, TReader& reader) override;

protected:
    // Rows are as high as the text of the list's font, and at least 16 pixels.
    void FontChanged() override;

private:
    TFileListBox* fileList_ = nullptr;
    TDriveComboBox* driveCombo_ = nullptr;
};

} // namespace plat
