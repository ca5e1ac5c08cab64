#pragma once

#include "browse/TFileType.h"
#include "platform/forms/TCustomListBox.h"

#include <string>

namespace plat
{

class TDirectoryListBox;

// The file list: the names of the files of one folder that Mask and FileType admit, linked back
// to the folder list that names it as its FileList.
class TFileListBox : public TCustomListBox
{
public:
    explicit TFileListBox(TComponent* owner);
    ~TFileListBox() override;

    const std::string& Mask() const { return mask_; }
    void SetMask(const std::string& mask) { mask_ = mask; }
    TFileType FileType() const { return fileType_; }
    void SetFileType(TFileType fileType) { fileType_ = fileType; }

    TDirectoryListBox* DirList() const { return dirList_; }
    void SetDirList(TDirectoryListBox* dirList) { dirList_ = dirList; }

    TNotifyEvent OnChange;

    bool ReadProperty(const std::string& name, const TValue& value, TReader& reader) override;

protected:
    // Rows are exactly as high as the text of the list's font.
    void FontChanged() override;

private:
    std::string mask_ = "*.*";
    TFileType fileType_ = {TFileAttr::ftNormal};
    TDirectoryListBox* dirList_ = nullptr;
};

} // namespace plat
