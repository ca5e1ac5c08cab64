// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "browse/TDirectoryListBox.h"
#include "browse/TDriveComboBox.h"
#include "browse/TFileListBox.h"
#include "platform/forms/TEdit.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TFormDefinition.h"
#include "platform/forms/TLabel.h"
#include "platform/forms/TMsg.h"
#include "platform/shell/DropFiles.h"

// The main window: a folder path field with its caption, the drive selector, the folder list and
// the file list. Its settings, controls and event bindings are the definition below; everything
// it adds to TForm is fields and handler methods.
class TMainForm : public plat::TForm
{
public:
    explicit TMainForm(plat::TComponent* owner);

    // Published fields, filled by name from the definition.
    plat::TEdit* PathEdit = nullptr;
    plat::TLabel* PathLbl = nullptr;
    browse::TDirectoryListBox* DirBox = nullptr;
    browse::TDriveComboBox* DriveBox = nullptr;
    browse::TFileListBox* FileList = nullptr;

    // Published handlers, bound by name from the definition.
    void FormCreate(plat::TObject* Sender);
    void PathEditChange(plat::TObject* Sender);
    void DirBoxChange(plat::TObject* Sender);
    void FileListClick(plat::TObject* Sender);
    void FormKeyPress(plat::TObject* Sender, char& Key);
    void DirBoxClick(plat::TObject* Sender);

    // The application-wide message hook; installed in code, not by the definition.
    void AppMessage(plat::TMsg& Msg, bool& Handled);

    plat::TMethodAddress MethodAddress(const std::string& name) override;
    bool SetPublishedField(const std::string& name, plat::TComponent* component) override;

    static const plat::TFormDefinition& Definition();

private:
    void OpenDroppedFile(plat::HDROP drop);
};

extern TMainForm* MainForm;
