// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/BrowseWindow.h"

using namespace plat;
using namespace browse;

// Builds the form first, since the lists are constructed on it and parented to it, then places and
// links them and returns plain pointers.
std::tuple<TForm*, TDirectoryListBox*, TDriveComboBox*, TFileListBox*> MakeBrowseWindow()
{
    auto* form = new TForm(nullptr);
    form->SetBounds(0, 0, 400, 300);
    auto* dirBox = new TDirectoryListBox(form);
    auto* driveBox = new TDriveComboBox(form);
    auto* fileList = new TFileListBox(form);
    // The list type is spelled out because the three pointers differ in class.
    for (TControl* control : std::initializer_list<TControl*>{dirBox, driveBox, fileList})
        control->SetParent(form);
    dirBox->SetBounds(8, 64, 177, 228);
    driveBox->SetBounds(8, 40, 177, 19);
    fileList->SetBounds(200, 40, 177, 250);
    driveBox->SetDirList(dirBox);
    dirBox->SetFileList(fileList);
    return {form, dirBox, driveBox, fileList};
}
