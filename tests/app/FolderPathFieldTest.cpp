// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's folder path field over its folder list and drive selector: the field moves
// the lists when its text names an existing folder, and the lists write their folder into the
// field whenever they move for another reason. The real window, typed and clicked with real key
// and mouse input.

#include "app/TonkaroMain.h"
#include "platform/forms/TApplication.h"
#include "platform/system/CurrentDirectory.h"
#include "support/TempDrives.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat;
using namespace browse;

namespace
{

// Builds a small C: and D: tree, opens the main window on it and brings it to a known start: lists
// in C:\Sounds, field empty. Two signal spies on the line edit let the cases tell the user's edits
// from the program's writes, and a report hook collects error texts. SetUp must make the folders
// before the form exists, and TearDown must delete the form while the temporary drives still
// stand.
class FolderPathFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        drives.MakeFolder("C:\\Sounds\\Media");
        drives.MakeFile("C:\\Sounds\\ding.wav");
        drives.MakeFolder("C:\\Windows\\Media");
        // A folder whose name is also the beginning of C:\Windows, so typing the longer path
        // passes through an existing folder.
        drives.MakeFolder("C:\\Wi");
        drives.MakeFolder("D:\\Music");
        // The order matters: D: is left with D:\Music as its own current folder, which "D:" alone
        // later leads to, and C:\Sounds ends up as the current directory.
        ASSERT_TRUE(SetCurrentDirectoryA("D:\\Music"));
        ASSERT_TRUE(SetCurrentDirectoryA("C:\\Sounds"));
        // Play requests go nowhere: no sound server answers at this address.
        setenv("PULSE_SERVER", "unix:/nonexistent/tonkaro-test", 1);

        Application->CreateForm(MainForm);
        pathEdit = MainForm->PathEdit;
        dirBox = MainForm->DirBox;
        driveBox = MainForm->DriveBox;
        fileList = MainForm->FileList;
        Application->SetReportHook(
            [this](const std::string&, const std::string& text) { reports.push_back(text); });

        MainForm->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm->Widget()));
        pathEdit->SetFocus();
        // The window opens on C:\ with that in the field; the cases start in C:\Sounds with an
        // empty field, so the user goes there and clears the field.
        QTest::keyClick(pathEdit->LineEdit(), Qt::Key_A, Qt::ControlModifier);
        Type("C:\\Sounds");
        QTest::keyClick(pathEdit->LineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pathEdit->LineEdit(), Qt::Key_Backspace);
        ASSERT_EQ(pathEdit->Text(), "");
        ASSERT_EQ(GetCurrentDirectoryA(), "C:\\Sounds");
        // Created only now, so the typing above is not counted. Qt emits textChanged for every
        // change of the text but textEdited only for the user's, and FieldWrites relies on the
        // difference.
        changes = std::make_unique<QSignalSpy>(pathEdit->LineEdit(), &QLineEdit::textChanged);
        edits = std::make_unique<QSignalSpy>(pathEdit->LineEdit(), &QLineEdit::textEdited);
    }

    void TearDown() override
    {
        // The hook captures this fixture, so it must be gone before the fixture is destroyed.
        Application->SetReportHook(nullptr);
        Application->OnMessage = TMessageEvent();
        delete MainForm;
        MainForm = nullptr;
    }

    // Writes into the field by the program, not by the user: the lists writing their folder.
    int FieldWrites() const { return static_cast<int>(changes->count() - edits->count()); }

    // The handler the window is expected to have on the folder list; the cases compare it with
    // OnChange to see that it is in place after a move.
    static TNotifyEvent DirBoxChange() { return TNotifyEvent(MainForm, &TMainForm::DirBoxChange); }

    void Type(const std::string& text)
    {
        QTest::keyClicks(pathEdit->LineEdit(), QString::fromStdString(text));
    }

    void ClickRow(const std::string& text)
    {
        QListView* view = dirBox->View();
        const int row = dirBox->Items().IndexOf(text);
        // A failed ASSERT leaves only this helper, not the calling test, but it keeps a row of -1
        // from being clicked.
        ASSERT_GE(row, 0) << text;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(dirBox->Items().index(row)).center());
    }

    TempDrives drives;
    TEdit* pathEdit = nullptr;
    TDirectoryListBox* dirBox = nullptr;
    TDriveComboBox* driveBox = nullptr;
    TFileListBox* fileList = nullptr;
    std::unique_ptr<QSignalSpy> changes;
    std::unique_ptr<QSignalSpy> edits;
    std::vector<std::string> reports;
};

} // namespace

TEST_F(FolderPathFieldTest, TypingMovesTheListsAtExistingFoldersOnlyAndTheFieldKeepsWhatWasTyped)
{
    // One key per step, with the folder expected after it. "C:\W" names no folder, so the lists
    // stay in C:\; "C:\Wi" does, and they stay there through "C:\Window" until "C:\Windows" is
    // complete.
    const struct {
        char key;
        const char* shown;
    } steps[] = {
        {'C', "C:\\Sounds"}, {':', "C:\\Sounds"}, // the drive's own current folder
        {'\\', "C:\\"},      {'W', "C:\\"},        {'i', "C:\\Wi"},
        {'n', "C:\\Wi"},     {'d', "C:\\Wi"},      {'o', "C:\\Wi"},
        {'w', "C:\\Wi"},     {'s', "C:\\Windows"}, {'\\', "C:\\Windows"},
    };
    std::string typed;
    for (const auto& step : steps) {
        typed += step.key;
        SCOPED_TRACE(typed);
        QTest::keyClick(pathEdit->LineEdit(), step.key);
        EXPECT_EQ(pathEdit->Text(), typed);
        EXPECT_EQ(pathEdit->LineEdit()->text().toStdString(), typed);
        EXPECT_EQ(dirBox->CurrentFolder(), step.shown);
        EXPECT_EQ(GetCurrentDirectoryA(), step.shown);
    }
    // Eleven keys give eleven textChanged and eleven textEdited signals, so one write by the lists
    // would show as 1.
    EXPECT_EQ(FieldWrites(), 0) << "a move caused by typing never rewrites the field";
    EXPECT_TRUE(dirBox->OnChange == DirBoxChange());
    EXPECT_TRUE(reports.empty());
}

TEST_F(FolderPathFieldTest, ADriveLetterAloneGoesToThatDrivesFolder)
{
    // After the first key the text is "D", which names nothing in C:\Sounds; the move comes with
    // the colon.
    Type("D:");
    EXPECT_EQ(dirBox->CurrentFolder(), "D:\\Music");
    EXPECT_EQ(driveBox->CurrentDrive(), 'd');
    EXPECT_EQ(driveBox->Text(), "d: []");
    EXPECT_EQ(pathEdit->Text(), "D:");
}

TEST_F(FolderPathFieldTest, PastingAFilePathMovesNothingWhileAFolderPathMovesInOneStep)
{
    QApplication::clipboard()->setText("C:\\Sounds\\ding.wav");
    QTest::keyClick(pathEdit->LineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pathEdit->Text(), "C:\\Sounds\\ding.wav");
    EXPECT_EQ(dirBox->CurrentFolder(), "C:\\Sounds");
    EXPECT_EQ(fileList->ItemIndex(), -1);

    // Without the selection the second paste would be appended to the file path.
    pathEdit->LineEdit()->selectAll();
    QApplication::clipboard()->setText("C:\\Windows\\Media");
    QTest::keyClick(pathEdit->LineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dirBox->CurrentFolder(), "C:\\Windows\\Media");
    EXPECT_EQ(FieldWrites(), 0);
}

TEST_F(FolderPathFieldTest, AClickInTheFolderListWritesTheFolderIntoTheField)
{
    // With no drive letter the path is taken on the current drive, C:.
    Type("\\Windows\\");
    ASSERT_EQ(dirBox->CurrentFolder(), "C:\\Windows");
    ClickRow("Media");
    EXPECT_EQ(pathEdit->Text(), "C:\\Windows\\Media");
    EXPECT_EQ(dirBox->CurrentFolder(), "C:\\Windows\\Media");
    // The nine typed keys cancel out in the two counts; the tenth change, made by the click, is
    // the one left.
    EXPECT_EQ(FieldWrites(), 1) << "the write into the field does not move the lists again";
}

TEST_F(FolderPathFieldTest, AfterAFailedMoveIntoAForbiddenFolderAClickStillUpdatesTheField)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may enter every folder";
    drives.MakeFolder("C:\\Sounds\\Locked");
    ASSERT_EQ(chmod(drives.Posix("C:\\Sounds\\Locked").c_str(), 0), 0);
    Type("C:\\Sounds\\Locked");
    EXPECT_EQ(reports, std::vector<std::string>{"File access denied."});
    EXPECT_EQ(pathEdit->Text(), "C:\\Sounds\\Locked");
    EXPECT_EQ(dirBox->CurrentFolder(), "C:\\Sounds");
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Sounds");
    EXPECT_TRUE(dirBox->OnChange == DirBoxChange()) << "put back after the failure";

    // Shows that the handler also works after the failure: the field is rewritten only if the
    // list's change still reaches the window.
    ClickRow("Media");
    EXPECT_EQ(pathEdit->Text(), "C:\\Sounds\\Media");
    // With mode 0 the clean-up of the temporary drives could not open the folder.
    chmod(drives.Posix("C:\\Sounds\\Locked").c_str(), 0755);
}
