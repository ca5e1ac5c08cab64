#include "browse/TFileListBox.h"

#include "browse/TDirectoryListBox.h"
#include "platform/system/CurrentDirectory.h"

TFileListBox::TFileListBox(plat::TComponent* owner)
    : plat::TCustomListBox(owner), folder_(plat::GetCurrentDirectoryA())
{
}

TFileListBox::~TFileListBox()
{
    if (dirList_)
        dirList_->SetFileList(nullptr);
}
