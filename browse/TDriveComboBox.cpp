#include "browse/TDriveComboBox.h"

#include "browse/TDirectoryListBox.h"
#include "platform/forms/Exception.h"
#include "platform/forms/TReader.h"

namespace plat
{

TDriveComboBox::TDriveComboBox(TComponent* owner) : TCustomComboBox(owner) {}

TDriveComboBox::~TDriveComboBox()
{
    SetDirList(nullptr);
}

void TDriveComboBox::SetDirList(TDirectoryListBox* dirList)
{
    if (dirList == dirList_)
        return;
    if (dirList_)
        dirList_->SetDriveCombo(nullptr);
    dirList_ = dirList;
    if (dirList_)
        dirList_->SetDriveCombo(this);
}

bool TDriveComboBox::ReadProperty(const std::string& name, const TValue& value, TReader& reader)
{
    if (name == "DirList") {
        reader.Reference(value, [this](TComponent* target) {
            auto* dirList = dynamic_cast<TDirectoryListBox*>(target);
            if (!dirList)
                throw Exception("Invalid property value: " + target->Name() + " is not a folder list");
            SetDirList(dirList);
        });
    } else if (name == "TextCase") {
        SetTextCase(TReader::Ident(value) == "tcUpperCase" ? TTextCase::tcUpperCase : TTextCase::tcLowerCase);
    } else {
        return TCustomComboBox::ReadProperty(name, value, reader);
    }
    return true;
}

} // namespace plat
