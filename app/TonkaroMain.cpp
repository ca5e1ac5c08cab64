#include "app/TonkaroMain.h"

#include "platform/forms/TPublished.h"

using namespace plat;

TMainForm* MainForm = nullptr;

const TFormDefinition& TMainForm::Definition()
{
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

using Published = TPublished<TMainForm>;

const Published& PublishedOfMainForm()
{
    static const Published table{{
                                     Published::FieldOf<&TMainForm::PathEdit>("PathEdit"),
                                     Published::FieldOf<&TMainForm::PathLbl>("PathLbl"),
                                     Published::FieldOf<&TMainForm::DirBox>("DirBox"),
                                     Published::FieldOf<&TMainForm::DriveBox>("DriveBox"),
                                     Published::FieldOf<&TMainForm::FileList>("FileList"),
                                 },
                                 {
                                     {"FormCreate", &TMainForm::FormCreate},
                                     {"PathEditChange", &TMainForm::PathEditChange},
                                     {"DirBoxChange", &TMainForm::DirBoxChange},
                                     {"FileListClick", &TMainForm::FileListClick},
                                     {"FormKeyPress", &TMainForm::FormKeyPress},
                                     {"DirBoxClick", &TMainForm::DirBoxClick},
                                 }};
    return table;
}

} // namespace

TMainForm::TMainForm(TComponent* owner) : TForm(owner)
{
    LoadDefinition(Definition());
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
    // Registering the window for dropped files and installing AppMessage as the message hook
    // come first; both arrive with the drop service.

    PathEdit->SetText("C:\\");

    // Opening the file named by the first command-line argument comes here; it arrives with
    // the command-line service.

    PathEdit->SetSelStart(PathEdit->GetTextLen());
    PathEdit->SetSelLength(0);
}

// Moves the lists to the folder typed into the path field; arrives with the folder lists.
void TMainForm::PathEditChange(TObject*) {}

// Writes the folder of the lists into the path field; arrives with the folder lists.
void TMainForm::DirBoxChange(TObject*) {}

// Plays the selected file; arrives with the sound service.
void TMainForm::FileListClick(TObject*) {}

// Enter and Space play, Escape stops; arrives with the sound service.
void TMainForm::FormKeyPress(TObject*, char&) {}

// Moves the folder list to the selected entry; arrives with the folder lists.
void TMainForm::DirBoxClick(TObject*) {}

// Opens a dropped file; arrives with the drop service.
void TMainForm::AppMessage(TMsg&, bool&) {}
