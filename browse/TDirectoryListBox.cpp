// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/TDirectoryListBox.h"

#include "browse/EntryPictures.h"
#include "browse/PathRoutines.h"
#include "browse/SplitPathText.h"
#include "browse/TDriveComboBox.h"
#include "browse/TFileListBox.h"
#include "platform/forms/TProperties.h"
#include "platform/forms/TReader.h"
#include "platform/system/AsciiCase.h"
#include "platform/system/Collation.h"
#include "platform/system/CurrentDirectory.h"

#include <QListView>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <algorithm>

namespace browse
{

using namespace plat;

namespace
{

// Keeps the shown entries, the process current directory and a linked file list on one folder. A
// move arrives as a text, as a ready split or as a drive letter. Once the directory has changed,
// folder_ is read back from the system, and Moved brings the entries up to date, tells the file
// list and raises OnChange. When a move needs another drive, it goes through the drive selector,
// if there is one, and comes back as DriveChange before the folder itself is entered.
constexpr int IndentPerLevel = 8;

bool SameLetter(char a, char b)
{
    return AsciiLower(a) == AsciiLower(b);
}

// Keeps the setting-folder flag raised for the duration of a drive change, however it ends.
class FlagRaised
{
public:
    explicit FlagRaised(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagRaised() { flag_ = false; }
    FlagRaised(const FlagRaised&) = delete;
    FlagRaised& operator=(const FlagRaised&) = delete;

private:
    bool& flag_;
};

} // namespace

// Takes the folder but reads no entries; they wait for the first move or the first showing.
TDirectoryListBox::TDirectoryListBox(TComponent* owner)
    : TCustomListBox(owner), folder_(GetCurrentDirectoryA())
{
}

TDirectoryListBox::~TDirectoryListBox()
{
    // The selector holds a plain pointer to this list, so the link is cut before the list goes.
    // SetDirList calls back SetDriveCombo, which clears driveCombo_ as well.
    if (driveCombo_)
        driveCombo_->SetDirList(nullptr);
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

bool TDirectoryListBox::IsShown(const std::string& text) const
{
    // Where case matters, "Media" and "media" are two folders, so the text must match exactly to
    // count as shown.
    if (CaseSensitive())
        return text == folder_;
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, text, folder_) == CSTR_EQUAL;
}

void TDirectoryListBox::SetCurrentFolder(const std::string& text)
{
    if (text.empty() || IsShown(text))
        return;
    MoveTo(SplitPathText(text), Reading::Always);
}

void TDirectoryListBox::MoveToFileOf(const std::string& text, const SplitPath& split)
{
    if (text.empty() || IsShown(text))
        return;
    MoveTo(split, Reading::UnlessShown);
}

void TDirectoryListBox::MoveTo(const SplitPath& split, Reading reading)
{
    // This comparison is exact, so 'c' against 'C' comes in here too; DriveChange ignores case and
    // then leaves the folder as it is.
    if (folder_.empty() || split.drive != folder_.front()) {
        const FlagRaised settingFolder(settingFolder_);
        if (driveCombo_)
            driveCombo_->SetCurrentDrive(split.drive);
        else
            DriveChange(split.drive); // a list without a selector changes its drive itself
    }
    // After a change of drive folder_ is already on the new drive, so a folder such as "\Sounds",
    // which carries no letter, is entered there.
    ReturnToShownFolder(folder_);
    ChangeDirectory(split.folder);
    // The split's folder can be relative or lack its drive, so the full text is read back from the
    // system.
    folder_ = GetCurrentDirectoryA();
    Moved(reading);
}

void TDirectoryListBox::DriveChange(char letter)
{
    // The selector passes its letter in lower case while folder_ may begin with a capital, hence
    // the comparison ignoring case.
    if (!folder_.empty() && SameLetter(letter, folder_.front()))
        return;
    // NUL means a network path: there is no drive to enter, and MoveTo goes on to the share by its
    // full text.
    if (letter != '\0') {
        ChangeDirectory(std::string{letter, ':'});
        folder_ = GetCurrentDirectoryA();
    }
    // While MoveTo is at work the final folder is not reached yet. It calls Moved itself, so the
    // entries are read and OnChange is raised once for the whole move.
    if (!settingFolder_)
        Moved(Reading::Always);
}

void TDirectoryListBox::Moved(Reading reading)
{
    // Reading is saved only while the entries belong to folder_; then the selection just returns
    // to the folder's own entry.
    if (reading == Reading::Always || !EntriesRead())
        Rebuild();
    else
        SetItemIndex(entries_.CurrentIndex());
    if (fileList_)
        fileList_->SetFolder(folder_);
    if (OnChange)
        OnChange(this);
}

bool TDirectoryListBox::EntriesRead() const
{
    // A move changes folder_ before the entries, so the flag alone does not prove that they match.
    return entriesRead_ && entries_.Folder() == folder_;
}

void TDirectoryListBox::Rebuild()
{
    entries_ = FolderEntries::Read(folder_);
    entriesRead_ = true;
    std::vector<std::string> texts;
    texts.reserve(entries_.Entries().size());
    // One text for each entry in the same order, so a row number is also an index into entries_.
    for (const FolderEntries::Entry& entry : entries_.Entries())
        texts.push_back(entry.text);
    Items().Assign(std::move(texts));
    SetItemIndex(entries_.CurrentIndex());
}

std::string TDirectoryListBox::EntryPath(int index) const
{
    // The entries are built at the latest when they are first needed.
    if (!HandleAllocated())
        const_cast<TDirectoryListBox*>(this)->HandleNeeded();
    return entries_.Path(index);
}

void TDirectoryListBox::CreateHandle()
{
    TCustomListBox::CreateHandle();
    if (!EntriesRead())
        Rebuild();
}

void TDirectoryListBox::OpenSelected()
{
    // The entry of the current folder gives the path already shown, so opening it does nothing.
    SetCurrentFolder(EntryPath(ItemIndex()));
}

void TDirectoryListBox::KeyPress(char& key)
{
    TCustomListBox::KeyPress(key);
    // The base class gets the key by reference, so this tests the key as it was left by that call.
    if (key == '\r')
        OpenSelected();
}

void TDirectoryListBox::DblClick()
{
    TCustomListBox::DblClick();
    OpenSelected();
}

void TDirectoryListBox::DrawItem(QPainter& painter, const QStyleOptionViewItem& option, int index)
{
    // Rebuild replaces entries_ before the items, so the counts can differ for a moment. Such a
    // row goes to the base class as it is, without a look into entries_.
    if (index < 0 || index >= entries_.Count() || Items().Count() != entries_.Count()) {
        TCustomListBox::DrawItem(painter, option, index);
        return;
    }
    const FolderEntries::Entry& entry = entries_.Entries()[index];
    using Picture = EntryPictures::Kind;
    Picture picture = Picture::OpenFolder;
    // The first entry is the root, and its second character tells its picture: ':' in "C:\", a
    // backslash in "\\server\share\".
    if (entry.kind == FolderEntries::Kind::Subfolder)
        picture = Picture::ClosedFolder;
    else if (index == 0)
        picture = entry.text.size() > 1 && entry.text[1] == '\\' ? Picture::NetworkDrive : Picture::HardDrive;

    QStyleOptionViewItem drawn = option;
    // Moves the left edge and leaves the right one: an entry at level 3 starts 24 pixels further
    // in.
    drawn.rect.adjust(entry.level * IndentPerLevel, 0, 0, 0);
    drawn.features |= QStyleOptionViewItem::HasDecoration;
    drawn.icon = EntryPictures::Of(picture);
    drawn.decorationSize = QSize(16, 16);
    drawn.font.setBold(entry.kind == FolderEntries::Kind::Current);
    TCustomListBox::DrawItem(painter, drawn, index);
}

void TDirectoryListBox::FontChanged()
{
    TCustomListBox::FontChanged();
    SetItemHeight(std::max(Font().TextHeight(), 16));
}

bool TDirectoryListBox::ReadProperty(const std::string& name, const TValue& value, TReader& reader)
{
    using P = TProperties<TDirectoryListBox>;
    // Made at the first call and shared by all folder lists, so it must hold nothing that belongs
    // to one object.
    static const P properties{
        P::Link<&TDirectoryListBox::SetFileList>("FileList", "is not a file list"),
        P::Event<&TDirectoryListBox::OnChange>("OnChange"),
    };
    return properties.Read(*this, name, value, reader) || TCustomListBox::ReadProperty(name, value, reader);
}

} // namespace browse
