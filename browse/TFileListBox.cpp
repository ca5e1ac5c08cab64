// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/TFileListBox.h"

#include "browse/FileNameList.h"
#include "browse/PathRoutines.h"
#include "browse/PathText.h"
#include "browse/SplitPathText.h"
#include "browse/TDirectoryListBox.h"
#include "platform/forms/EInvalidOperation.h"
#include "platform/forms/TProperties.h"
#include "platform/forms/TReader.h"
#include "platform/shell/DropFiles.h"
#include "platform/system/Collation.h"
#include "platform/system/CurrentDirectory.h"
#include "platform/system/Volumes.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <algorithm>

namespace browse
{

using namespace plat;

namespace
{

// Whether the volume of a path text tells names apart by case. A volume that cannot be asked is
// taken as not doing so.
bool OnCaseSensitiveVolume(const std::string& path)
{
    DWORD flags = 0;
    return GetVolumeInformationA(DrivePart(path) + "\\", nullptr, &flags) &&
           (flags & FILE_CASE_SENSITIVE_SEARCH) != 0;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, b) == CSTR_EQUAL;
}

// Names and folders compare with case on a volume that tells them apart by case, else ignoring
// case: on such a volume "Foo" and "foo" are two folders, and the list must not stay on the files
// of one while the current directory is the other.
bool SameOnVolume(const std::string& a, const std::string& b, bool caseSensitive)
{
    return caseSensitive ? a == b : EqualIgnoringCase(a, b);
}

bool IsMouseButtonEvent(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

TFileType FileTypeOf(const TSetValue& set)
{
    TFileType type;
    for (const std::string& name : set.members) {
        const std::optional<TFileAttr> member = TFileType::MemberOf(name);
        if (!member)
            throw Exception("Invalid property value: " + name);
        type = type.With(*member);
    }
    return type;
}

} // namespace

TFileListBox::TFileListBox(TComponent* owner)
    : TCustomListBox(owner), folder_(GetCurrentDirectoryA()), caseSensitive_(OnCaseSensitiveVolume(folder_))
{
    WatchWidget(View()->viewport());
}

TFileListBox::~TFileListBox()
{
    if (dirList_)
        dirList_->SetFileList(nullptr); // the folder list must not reach this list any more
}

void TFileListBox::SetFolder(const std::string& folder)
{
    if (SameOnVolume(folder, folder_, OnCaseSensitiveVolume(folder)))
        return;
    ReturnToShownFolder(folder_);
    ChangeDirectory(folder);
    folder_ = GetCurrentDirectoryA();
    caseSensitive_ = OnCaseSensitiveVolume(folder_);
    Refill();
}

std::string TFileListBox::FilePath() const
{
    const int index = ItemIndex();
    if (index < 0)
        return {};
    const bool atRoot = !folder_.empty() && folder_.back() == '\\';
    return folder_ + (atRoot ? "" : "\\") + Items()[index];
}

void TFileListBox::SetFilePath(const std::string& text)
{
    if (text.empty() || SameOnVolume(text, FilePath(), caseSensitive_))
        return;
    const SplitPath split = SplitPathText(text); // fails here, before anything moves
    MoveTo(text, split);
    const std::string& name = split.last;
    if (HasWildcards(name)) {
        SetMask(name);
        return;
    }
    if (name.empty())
        return;
    SelectByName(name);
    if (!FileExists(name))
        throw EInvalidOperation::InvalidFileName(text); // gone since it was split
    if (ItemIndex() < 0) {
        SetMask(name); // the Mask does not admit it: list exactly this name
        SelectByName(name);
    }
}

void TFileListBox::SetMask(const std::string& mask)
{
    if (mask == mask_)
        return;
    mask_ = mask;
    Refill();
}

void TFileListBox::SetFileType(TFileType fileType)
{
    if (fileType == fileType_)
        return;
    fileType_ = fileType;
    Refill();
}

void TFileListBox::SetShowGlyphs(bool showGlyphs)
{
    showGlyphs_ = showGlyphs;
    FontChanged();
}

void TFileListBox::FontChanged()
{
    TCustomListBox::FontChanged();
    const int glyphHeight = 16;
    SetItemHeight(showGlyphs_ ? std::max(Font().TextHeight(), glyphHeight) : Font().TextHeight());
}

bool TFileListBox::ReadProperty(const std::string& name, const TValue& value, TReader& reader)
{
    using P = TProperties<TFileListBox>;
    static const P properties{
        P::String<&TFileListBox::SetMask>("Mask"),
        {"FileType", [](TFileListBox& list, const TValue& value,
                        TReader&) { list.SetFileType(FileTypeOf(TReader::Set(value))); }},
        P::Bool<&TFileListBox::SetShowGlyphs>("ShowGlyphs"),
        P::Event<&TFileListBox::OnChange>("OnChange"),
    };
    return properties.Read(*this, name, value, reader) || TCustomListBox::ReadProperty(name, value, reader);
}

void TFileListBox::Click()
{
    TCustomListBox::Click();
    if (ItemIndex() != lastIndex_)
        Change();
}

bool TFileListBox::DragOut()
{
    const std::string path = FilePath();
    return !path.empty() && DragFilesOut(View(), {path});
}

void TFileListBox::CreateHandle()
{
    TCustomListBox::CreateHandle();
    if (refillPending_)
        Refill();
}

void TFileListBox::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    TCustomListBox::KeyDown(key, shift);
    // With no entry current, Qt moves every key to the first entry; End and Page Down should go
    // from there as from a caret on the first entry (Down and Home select the first entry).
    QItemSelectionModel* selection = View()->selectionModel();
    if ((key == Qt::Key_End || key == Qt::Key_PageDown) && !selection->currentIndex().isValid() &&
        Items().Count() > 0)
        selection->setCurrentIndex(Items().index(0), QItemSelectionModel::NoUpdate);
}

bool TFileListBox::WidgetEvent(QObject* watched, QEvent* event)
{
    if (watched == View()->viewport() && IsMouseButtonEvent(*event)) {
        auto& mouse = static_cast<QMouseEvent&>(*event);
        // Only the left button selects; the others do nothing to the list.
        if (event->type() != QEvent::MouseMove && mouse.button() != Qt::LeftButton)
            return true;
        // Control with a click would take the selection off the entry; here a click always selects.
        mouse.setModifiers(mouse.modifiers() & ~Qt::ControlModifier);
    }
    return TCustomListBox::WidgetEvent(watched, event);
}

// A refill asked for before the list is there is done when it comes into being.
void TFileListBox::Refill()
{
    if (!HandleAllocated()) {
        refillPending_ = true;
        return;
    }
    refillPending_ = false;
    ReadFileNames();
}

void TFileListBox::ReadFileNames()
{
    ChangeDirectory(folder_); // on failure the old entries stay
    Items().Assign(ListFileNames(mask_, fileType_));
    SetItemIndex(-1);
    Change();
}

void TFileListBox::Change()
{
    lastIndex_ = ItemIndex();
    if (OnChange)
        OnChange(this);
}

void TFileListBox::SelectByName(const std::string& name)
{
    HandleNeeded(); // the entries must be there
    const int selected = ItemIndex();
    if (selected < 0 || !SameName(name, Items()[selected]))
        SetItemIndex(IndexOfName(name));
    Change();
}

// The entry of exactly this name, else the first equal to it ignoring case; -1 when none is.
int TFileListBox::IndexOfName(const std::string& name) const
{
    const int exact = Items().IndexOf(name);
    if (exact >= 0)
        return exact;
    for (int i = 0; i < Items().Count(); ++i)
        if (EqualIgnoringCase(name, Items()[i]))
            return i;
    return -1;
}

bool TFileListBox::SameName(const std::string& a, const std::string& b) const
{
    return SameOnVolume(a, b, caseSensitive_);
}

// The folder list moves to the text's folder (or into the folder it names) and brings this list
// along; a list without a folder list moves alone.
void TFileListBox::MoveTo(const std::string& text, const SplitPath& split)
{
    if (dirList_)
        dirList_->MoveToFileOf(text, split);
    else
        SetFolder(split.drive != '\0' ? std::string{split.drive, ':'} + split.folder : split.folder);
}

} // namespace browse
