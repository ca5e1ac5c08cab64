#pragma once

#include "platform/forms/TCustomListBox.h"

#include <string>

class TDirectoryListBox;

// The file list (its filling is built separately): here only what the folder list needs of it.
class TFileListBox : public plat::TCustomListBox
{
public:
    explicit TFileListBox(plat::TComponent* owner);
    ~TFileListBox() override;

    // The folder step, called by the folder list only.
    void SetFolder(const std::string& folder) { folder_ = folder; }
    std::string Folder() const { return folder_; }

    TDirectoryListBox* DirList() const { return dirList_; }
    void SetDirList(TDirectoryListBox* dirList) { dirList_ = dirList; }

private:
    std::string folder_;
    TDirectoryListBox* dirList_ = nullptr;
};
