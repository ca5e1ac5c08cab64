#pragma once

#include "platform/forms/TCustomComboBox.h"

namespace plat
{

class TDirectoryListBox;

enum class TTextCase { tcLowerCase, tcUpperCase };

// The drive selector: a drop-down list of the machine's drives, linked to a folder list (DirList).
class TDriveComboBox : public TCustomComboBox
{
public:
    explicit TDriveComboBox(TComponent* owner);
    ~TDriveComboBox() override;

    TDirectoryListBox* DirList() const { return dirList_; }
    void SetDirList(TDirectoryListBox* dirList);

    TTextCase TextCase() const { return textCase_; }
    void SetTextCase(TTextCase textCase) { textCase_ = textCase; }

    bool ReadProperty(const std::string& name, const TValue& value, TReader& reader) override;

private:
    TDirectoryListBox* dirList_ = nullptr;
    TTextCase textCase_ = TTextCase::tcLowerCase;
};

} // namespace plat
