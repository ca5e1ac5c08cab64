#include "browse/TDirectoryListBox.h"

#include "browse/TFileListBox.h"
#include "platform/forms/Exception.h"
#include "platform/forms/TReader.h"

#include <algorithm>

namespace plat
{

TDirectoryListBox::TDirectoryListBox(TComponent* owner) : TCustomListBox(owner) {}

TDirectoryListBox::~TDirectoryListBox()
{
    SetFileList(nullptr);
}

void TDirectoryListBox::SetFileList(TFileListBox* fileList)
{
    if (fileList == fileList_)
        return;
    if (fileList_)
        fileList_->SetDirList(nullptr);
    fileList_ = fileList;
    if (fileList_)
        fileList_->SetDirList(this);
}

void TDirectoryListBox::FontChanged()
{
    TCustomListBox::FontChanged();
    SetItemHeight(std::max(Font().TextHeight(), 16));
}

bool TDirectoryListBox::ReadProperty(const std::string& name, const TValue& value, TReader& reader)
{
    if (name == "FileList") {
        reader.Reference(value, [this](TComponent* target) {
            auto* fileList = dynamic_cast<TFileListBox*>(target);
            if (!fileList)
                throw Exception("Invalid property value: " + target->Name() + " is not a file list");
            SetFileList(fileList);
        });
    } else if (name == "OnChange") {
        OnChange = reader.NotifyEvent(value);
    } else {
        return TCustomListBox::ReadProperty(name, value, reader);
    }
    return true;
}

} // namespace plat
