// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "browse/TFileType.h"
#include "platform/forms/TCustomListBox.h"

#include <string>

namespace browse
{

class TDirectoryListBox;
struct SplitPath;

// The file list: the bare names of the files of one folder that Mask and FileType admit, sorted
// ignoring case. It keeps the process current directory on that folder, so a bare entry name
// opens the file it shows.
//
// - Every change of the folder, Mask or FileType refills the list (done when the list comes into
//   being if it is not there yet); after a refill no entry is selected.
// - Every selection or click by the user raises OnClick first, then, when the selection differs
//   from the last one recorded, records it and raises OnChange (the change step). Selections made
//   by the program never raise OnClick.
// - Taking the focus or Space selects nothing; Down with nothing selected selects the first entry.
// - Leaving the list with the left button held after a press on an entry drags the selected file
//   out, for a copy into another program.
// - Folders and file names compare with case on a volume that tells names apart by case, and
//   ignoring case in the user's locale elsewhere.
class TFileListBox : public plat::TCustomListBox
{
public:
    explicit TFileListBox(plat::TComponent* owner);
    ~TFileListBox() override;

    // The folder step, called by the folder list only: a move to another folder enters it and
    // refills the list; a move to the folder shown changes nothing.
    void SetFolder(const std::string& folder);
    std::string Folder() const { return folder_; }

    // The selected file's full path, empty when nothing is selected.
    std::string FilePath() const;
    // Moves the lists to the folder a path names and selects its file; a pattern as last part
    // becomes the Mask, and so does the name of a file the Mask does not admit. Raises no OnClick.
    void SetFilePath(const std::string& text);

    // Patterns separated by ';'.
    std::string Mask() const { return mask_; }
    void SetMask(const std::string& mask);
    TFileType FileType() const { return fileType_; }
    void SetFileType(TFileType fileType);

    // Names only are drawn; with glyphs asked for, rows keep room for one (16 pixels).
    bool ShowGlyphs() const { return showGlyphs_; }
    void SetShowGlyphs(bool showGlyphs);

    // Set by the folder list when it is linked to this list.
    TDirectoryListBox* DirList() const { return dirList_; }
    void SetDirList(TDirectoryListBox* dirList) { dirList_ = dirList; }

    plat::TNotifyEvent OnChange;

    bool ReadProperty(const std::string& name, const plat::TValue& value, plat::TReader& reader) override;

protected:
    void Click() override;
    bool DragOut() override;
    void CreateHandle() override;
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
    bool WidgetEvent(QObject* watched, QEvent* event) override;
    // Rows are as high as the text of the list's font.
    void FontChanged() override;

private:
    void Refill();
    void ReadFileNames();
    void Change();
    void SelectByName(const std::string& name);
    void MoveTo(const std::string& text, const SplitPath& split);
    bool SameName(const std::string& a, const std::string& b) const;
    int IndexOfName(const std::string& name) const;

    std::string folder_;
    bool caseSensitive_; // the volume of folder_ tells names apart by case; learnt once per move
    std::string mask_ = "*.*";
    TFileType fileType_{ftNormal};
    int lastIndex_ = -1;
    bool refillPending_ = false;
    bool showGlyphs_ = false;
    TDirectoryListBox* dirList_ = nullptr;
};

} // namespace browse
