// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/TDriveComboBox.h"

#include "browse/EntryPictures.h"
#include "browse/TDirectoryListBox.h"
#include "platform/forms/TProperties.h"
#include "platform/forms/TReader.h"
#include "platform/system/AsciiCase.h"
#include "platform/system/CurrentDirectory.h"

#include <QComboBox>
#include <QIdentityProxyModel>
#include <QKeyEvent>

namespace browse
{

using namespace plat;

namespace
{

// Shows the drives, each with a picture of its kind, and keeps the chosen one in step with a
// linked folder list. The drives are read once, when the widget is made or a drive is first set,
// and a model laid over the item texts adds the pictures by row. A click and a move in the folder
// list both arrive in SetCurrentDrive, which selects the entry, passes the letter on to the folder
// list and then calls Change. The letter is kept in lower case, with NUL for no drive.
EntryPictures::Kind DrivePicture(UINT kind)
{
    switch (kind) {
    case DRIVE_REMOVABLE:
        return EntryPictures::Kind::RemovableDrive;
    case DRIVE_REMOTE:
        return EntryPictures::Kind::NetworkDrive;
    case DRIVE_CDROM:
        return EntryPictures::Kind::CdDrive;
    default:
        return EntryPictures::Kind::HardDrive;
    }
}

} // namespace

// The entries as the combo shows them: the entry texts with a picture of the drive's kind.
class TDriveComboBox::PictureModel : public QIdentityProxyModel
{
public:
    // The owner is still being constructed when it makes this model, so nothing but the reference
    // is taken here.
    explicit PictureModel(const TDriveComboBox& owner) : owner_(owner) {}

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DecorationRole && index.isValid())
            return EntryPictures::Of(DrivePicture(owner_.DriveKind(index.row())));
        return QIdentityProxyModel::data(index, role);
    }

private:
    const TDriveComboBox& owner_;
};

TDriveComboBox::TDriveComboBox(TComponent* owner)
    : TCustomComboBox(owner), pictures_(std::make_unique<PictureModel>(*this))
{
    const std::string current = GetCurrentDirectoryA();
    // "C:\Sounds" gives 'c'; a network path begins with a backslash and gives NUL.
    currentDrive_ = current.empty() || current.front() == '\\' ? '\0' : AsciiLower(current.front());
    pictures_->setSourceModel(&Items());
    Combo()->setModel(pictures_.get());
}

TDriveComboBox::~TDriveComboBox()
{
    // The folder list holds a plain pointer to this selector, and this call clears it.
    SetDirList(nullptr);
    DestroyWidget(); // the widget shows the picture model, which goes with this object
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

UINT TDriveComboBox::DriveKind(int index) const
{
    // A row outside the drives read gives DRIVE_UNKNOWN, which DrivePicture shows as a hard drive.
    return index >= 0 && index < int(drives_.size()) ? drives_[index].kind : DRIVE_UNKNOWN;
}

void TDriveComboBox::BuildEntries()
{
    if (built_)
        return;
    // Set first, so that a call coming back here while the items are being filled returns at once.
    built_ = true;
    // Filled before the item texts, because the picture model looks up the kind of each row in
    // drives_.
    drives_ = ReadDriveEntries();
    std::vector<std::string> texts;
    for (const DriveEntry& drive : drives_)
        texts.push_back(drive.text);
    Items().Assign(std::move(texts));
    SelectCurrentDrive();
}

void TDriveComboBox::SelectCurrentDrive()
{
    if (currentDrive_ == '\0') {
        SetItemIndex(-1);
        return;
    }
    for (int i = 0; i < Items().Count(); ++i) {
        const std::string& text = Items()[i];
        // Only the letter and the colon are compared, so whatever follows them in the entry text
        // does not matter.
        if (text.size() >= 2 && AsciiLower(text[0]) == currentDrive_ && text[1] == ':') {
            SetItemIndex(i);
            return;
        }
    }
}

void TDriveComboBox::SetCurrentDrive(char letter)
{
    // A folder list can set the drive before the widget exists, and the checks below need the
    // entries.
    BuildEntries();
    // The same letter is not enough to stop here: with no entry selected, the drive is set again.
    if (ItemIndex() >= 0 && AsciiLower(letter) == currentDrive_)
        return;
    currentDrive_ = AsciiLower(letter);
    SelectCurrentDrive();
    // During a move of the folder list, DriveChange only enters the drive and leaves the rest to
    // that move. After a click it makes the whole move itself.
    if (dirList_)
        dirList_->DriveChange(currentDrive_);
    // Follows the folder list's change of drive, and is not reached when that throws.
    Change();
}

void TDriveComboBox::CreateHandle()
{
    TCustomComboBox::CreateHandle();
    BuildEntries();
}

void TDriveComboBox::Click()
{
    TCustomComboBox::Click();
    // The selection has changed by now, but currentDrive_ still holds the former letter; that is
    // how SetCurrentDrive notices a new drive.
    if (ItemIndex() >= 0)
        SetCurrentDrive(Text().front());
}

bool TDriveComboBox::AllowQtKey(const QKeyEvent& event) const
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return DroppedDown(); // they act on an open list only
    default:
        return TCustomComboBox::AllowQtKey(event);
    }
}

bool TDriveComboBox::ReadProperty(const std::string& name, const TValue& value, TReader& reader)
{
    using P = TProperties<TDriveComboBox>;
    static const P properties{
        P::Link<&TDriveComboBox::SetDirList>("DirList", "is not a folder list"),
    };
    // A name that the table does not handle is left to the base class.
    return properties.Read(*this, name, value, reader) || TCustomComboBox::ReadProperty(name, value, reader);
}

} // namespace browse
