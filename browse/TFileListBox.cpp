#include "browse/TFileListBox.h"

#include "browse/TDirectoryListBox.h"
#include "platform/forms/Exception.h"
#include "platform/forms/TReader.h"

namespace plat
{

namespace
{

TFileAttr FileAttrFromIdent(const std::string& ident)
{
    static const std::pair<const char*, TFileAttr> table[] = {
        {"ftReadOnly", TFileAttr::ftReadOnly},   {"ftHidden", TFileAttr::ftHidden},
        {"ftSystem", TFileAttr::ftSystem},       {"ftVolumeID", TFileAttr::ftVolumeID},
        {"ftDirectory", TFileAttr::ftDirectory}, {"ftArchive", TFileAttr::ftArchive},
        {"ftNormal", TFileAttr::ftNormal}};
    for (const auto& [name, attr] : table)
        if (ident == name)
            return attr;
    throw Exception("Invalid property value: " + ident);
}

} // namespace

TFileListBox::TFileListBox(TComponent* owner) : TCustomListBox(owner) {}

TFileListBox::~TFileListBox()
{
    if (dirList_ && dirList_->FileList() == this)
        dirList_->SetFileList(nullptr);
}

void TFileListBox::FontChanged()
{
    TCustomListBox::FontChanged();
    SetItemHeight(Font().TextHeight());
}

bool TFileListBox::ReadProperty(const std::string& name, const TValue& value, TReader& reader)
{
    if (name == "Mask") {
        SetMask(TReader::String(value));
    } else if (name == "FileType") {
        TFileType fileType;
        for (const std::string& member : TReader::Set(value).Members)
            fileType = fileType.With(FileAttrFromIdent(member));
        SetFileType(fileType);
    } else if (name == "OnChange") {
        OnChange = reader.NotifyEvent(value);
    } else {
        return TCustomListBox::ReadProperty(name, value, reader);
    }
    return true;
}

} // namespace plat
