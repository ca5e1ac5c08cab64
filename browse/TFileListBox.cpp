#include "browse/TFileListBox.h"

#include "platform/system/CurrentDirectory.h"

TFileListBox::TFileListBox(plat::TComponent* owner)
    : plat::TCustomListBox(owner), folder_(plat::GetCurrentDirectoryA())
{
}
