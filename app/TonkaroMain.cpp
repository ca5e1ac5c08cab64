// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/TonkaroMain.h"

#include "browse/PathRoutines.h"
#include "browse/PathText.h"
#include "platform/forms/EventOff.h"
#include "platform/forms/Exception.h"
#include "platform/forms/Messages.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TPublished.h"
#include "platform/shell/CommandLine.h"
#include "platform/sound/PlaySound.h"
#include "platform/system/WinTypes.h"

#include <QScopeGuard>

using namespace browse;
using namespace plat;

// Runs the main window of a wave file browser. The constructor loads a form definition, whose
// control and handler names are turned into members through one published table. After that,
// events drive the window: the path field and the folder list each update the other, with the
// other's change event off so that the update does not come back. A click, a key, a start argument
// or a dropped file all end in FileListClick, the one place that starts a sound. FormCreate uses
// this pointer, so it must be set before OnCreate fires.
TMainForm* MainForm = nullptr;

const TFormDefinition& TMainForm::Definition()
{
    // Built on the first call and then shared. Control and handler names must match the table in
    // PublishedOfMainForm, so rename them in both places. The layout leaves a margin of 8: the
    // file list ends at 192 + 241 = 433, as the path field does at 48 + 385, in a width of 441;
    // both lists end at 292 in a height of 300.
    static const TFormDefinition definition{
        {
            {"Left", 238},
            {"Top", 64},
            {"BorderIcons", TSetValue{{"biSystemMenu", "biMinimize"}}},
            {"BorderStyle", TIdent{"bsSingle"}},
            {"Caption", std::string("Tonkaro")},
            {"ClientHeight", 300},
            {"ClientWidth", 441},
            {"Color", TIdent{"clBtnFace"}},
            {"Font.Charset", TIdent{"DEFAULT_CHARSET"}},
            {"Font.Color", TIdent{"clWindowText"}},
            {"Font.Height", -11},
            {"Font.Name", std::string("MS Sans Serif")},
            {"Font.Style", TSetValue{}},
            {"Icon", TIdent{"MAINICON"}},
            {"KeyPreview", true},
            {"OldCreateOrder", true},
            {"Position", TIdent{"poDefaultPosOnly"}},
            {"OnCreate", TIdent{"FormCreate"}},
            {"OnKeyPress", TIdent{"FormKeyPress"}},
            {"PixelsPerInch", 96},
            {"TextHeight", 13},
        },
        {
            {"PathLbl",
             &Make<TLabel>,
             {
                 {"Left", 8},
                 {"Top", 12},
                 {"Width", 32},
                 {"Height", 13},
                 {"Caption", std::string("Folder:")},
                 {"FocusControl", TIdent{"PathEdit"}},
             }},
            {"PathEdit",
             &Make<TEdit>,
             {
                 {"Left", 48},
                 {"Top", 8},
                 {"Width", 385},
                 {"Height", 25},
                 {"AutoSelect", false},
                 {"AutoSize", false},
                 {"TabOrder", 0},
                 {"Text", std::string("[path]")},
                 {"OnChange", TIdent{"PathEditChange"}},
             }},
            {"DirBox",
             &Make<TDirectoryListBox>,
             {
                 {"Left", 8},
                 {"Top", 64},
                 {"Width", 177},
                 {"Height", 228},
                 {"FileList", TIdent{"FileList"}},
                 {"ItemHeight", 16},
                 {"TabOrder", 2},
                 {"OnChange", TIdent{"DirBoxChange"}},
                 {"OnClick", TIdent{"DirBoxClick"}},
             }},
            {"DriveBox",
             &Make<TDriveComboBox>,
             {
                 {"Left", 8},
                 {"Top", 40},
                 {"Width", 177},
                 {"Height", 19},
                 {"DirList", TIdent{"DirBox"}},
                 {"TabOrder", 1},
             }},
            {"FileList",
             &Make<TFileListBox>,
             {
                 {"Left", 192},
                 {"Top", 40},
                 {"Width", 241},
                 {"Height", 252},
                 {"FileType", TSetValue{{"ftReadOnly", "ftHidden", "ftArchive", "ftNormal"}}},
                 {"Font.Charset", TIdent{"DEFAULT_CHARSET"}},
                 {"Font.Color", TIdent{"clBlack"}},
                 {"Font.Height", -11},
                 {"Font.Name", std::string("MS Sans Serif")},
                 {"Font.Style", TSetValue{}},
                 {"ItemHeight", 16},
                 {"Mask", std::string("*.wav")},
                 {"ParentFont", false},
                 {"TabOrder", 3},
                 {"OnClick", TIdent{"FileListClick"}},
             }},
        }};
    return definition;
}

namespace
{

const TPublished<TMainForm>& PublishedOfMainForm()
{
    // The form is passed in with each lookup, so one table serves whichever instance asks.
    static const TPublished<TMainForm> table{{
                                                 PUBLISHED_FIELD(TMainForm, PathEdit),
                                                 PUBLISHED_FIELD(TMainForm, PathLbl),
                                                 PUBLISHED_FIELD(TMainForm, DirBox),
                                                 PUBLISHED_FIELD(TMainForm, DriveBox),
                                                 PUBLISHED_FIELD(TMainForm, FileList),
                                             },
                                             {
                                                 PUBLISHED_METHOD(TMainForm, FormCreate),
                                                 PUBLISHED_METHOD(TMainForm, PathEditChange),
                                                 PUBLISHED_METHOD(TMainForm, DirBoxChange),
                                                 PUBLISHED_METHOD(TMainForm, FileListClick),
                                                 PUBLISHED_METHOD(TMainForm, FormKeyPress),
                                                 PUBLISHED_METHOD(TMainForm, DirBoxClick),
                                             }};
    return table;
}

} // namespace

TMainForm::TMainForm(TComponent* owner) : TForm(owner)
{
    // Has to come first: the control pointers used below are null until the load fills them
    // through SetPublishedField. Called from this constructor's body, the load reaches this
    // class's overrides; during TForm's own constructor the virtual calls would still go to the
    // base.
    LoadDefinition(Definition());
    // The names a screen reader gives the controls without a caption; the path field takes its
    // caption's.
    DriveBox->SetAccessibleName("Drive");
    DirBox->SetAccessibleName("Folders");
    FileList->SetAccessibleName("Files");
}

TMethodAddress TMainForm::MethodAddress(const std::string& name)
{
    return PublishedOfMainForm().Find(*this, name);
}

bool TMainForm::SetPublishedField(const std::string& name, TComponent* component)
{
    return PublishedOfMainForm().SetField(*this, name, component);
}

void TMainForm::FormCreate(TObject*)
{
    DragAcceptFiles(MainForm->Handle(), true);
    Application->OnMessage = TMessageEvent(this, &TMainForm::AppMessage);
    PathEdit->SetText("C:\\");
    // With C:\Sounds\a.wav as the argument, the folder list goes to the file's folder,
    // DirBoxChange copies that folder into the path field, and the file list then goes to a.wav,
    // which FileListClick plays.
    if (const std::string opened = ParamStr(1); !opened.empty()) {
        DirBox->SetCurrentFolder(FolderPart(opened));
        FileList->SetFilePath(opened);
        FileListClick(FileList);
    }
    // Puts the caret behind the last character with nothing selected. This comes last because the
    // steps above can change the text, and the length must be that of the final one.
    PathEdit->SetSelStart(PathEdit->GetTextLen());
    PathEdit->SetSelLength(0);
}

// Moves the lists to the folder typed into the path field. DirBoxChange is off meanwhile, so the
// field keeps the text exactly as typed.
void TMainForm::PathEditChange(TObject*)
{
    // Runs on each change of the text, so a half-typed path that names no folder yet must leave
    // the lists where they are.
    if (!FolderExists(PathEdit->Text()))
        return;
    // Needs a name: an unnamed temporary would end at once and DirBoxChange would rewrite the
    // field while the user types.
    const EventOff off(DirBox->OnChange);
    DirBox->SetCurrentFolder(PathEdit->Text());
}

// Shows the folder of the lists in the path field, without moving the lists again.
void TMainForm::DirBoxChange(TObject*)
{
    // Without this, SetText would enter PathEditChange, which would move the folder list a second
    // time.
    const EventOff off(PathEdit->OnChange);
    PathEdit->SetText(DirBox->CurrentFolder());
}

// Plays the selected file, cutting off any sound that is playing; with nothing selected, nothing.
void TMainForm::FileListClick(TObject*)
{
    const int index = FileList->ItemIndex();
    if (index < 0)
        return;
    // The entry goes over as the list holds it, with no folder put in front here.
    PlaySoundA(FileList->Items()[index].c_str(), nullptr, PlayRequest);
}

// Enter and Space play the selected file again, Escape stops the sound. The character goes on to
// the focused control as usual.
void TMainForm::FormKeyPress(TObject*, char& Key)
{
    // KeyPreview is set in the definition, so the form sees keys before the focused control does,
    // also while the path field has the focus. Key is left unchanged, which lets it travel on.
    switch (Key) {
    case '\r':
    case ' ':
        FileListClick(FileList);
        break;
    case '\x1b':
        PlaySoundA(nullptr, nullptr, StopRequest);
        break;
    default:
        break;
    }
}

// Moves the folder list to the entry the user selected.
void TMainForm::DirBoxClick(TObject*)
{
    // DirBoxChange stays on here, so the path field follows the move.
    DirBox->SetCurrentFolder(DirBox->EntryPath(DirBox->ItemIndex()));
}

// Opens the first file of a drop: its folder into the path field, the file selected and played.
// The drop handle is released whatever happens.
void TMainForm::AppMessage(TMsg& Msg, bool&)
{
    // The hook sees the messages of the whole application; others pass with the handled flag
    // untouched.
    if (Msg.message != WM_DROPFILES)
        return;
    const auto drop = reinterpret_cast<HDROP>(Msg.wParam);
    // Set up before the file is opened, because OpenDroppedFile can return early or throw.
    const auto finish = qScopeGuard([drop] { DragFinish(drop); });
    OpenDroppedFile(drop);
}

void TMainForm::OpenDroppedFile(HDROP drop)
{
    // Index 0 is the first file; further files of the same drop are ignored.
    const std::string name = DragQueryFileName(drop, 0);
    if (name.empty())
        return; // no name could be fetched
    // In Win32, MAX_PATH is 260 and counts the terminating null, so a name of 259 characters
    // passes and one of 260 is refused.
    if (name.size() >= MAX_PATH)
        throw Exception("File name too long - " + name);
    // PathEditChange moves the lists to this folder before the file is selected in them. Unlike
    // the start in FormCreate, the move goes through the path field.
    PathEdit->SetText(FolderPart(name));
    FileList->SetFilePath(name);
    FileListClick(FileList);
}
