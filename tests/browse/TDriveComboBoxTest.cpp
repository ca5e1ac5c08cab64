// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/TDriveComboBox.h"

#include "browse/TDirectoryListBox.h"
#include "browse/TFileListBox.h"
#include "platform/forms/EInOutError.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TForm.h"
#include "platform/system/CurrentDirectory.h"
#include "support/BrowseWindow.h"
#include "support/TempDrives.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace plat;
using namespace browse;

namespace
{

// A window with a drive selector linked to a folder list and a file list; drives a: (removable,
// no medium), c:, d: and x: (network).
class TDriveComboBoxTest : public ::testing::Test
{
protected:
    // The window is made but not shown, so a test can look at the selector before its entries are
    // read. Drives come first, then the current directories, then the window, because the selector
    // takes its drive from the current directory when it is made.
    void SetUp() override
    {
        drives.MakeFolder("C:\\Sounds");
        drives.MakeFolder("D:\\Music");
        Drive floppy = drives.NewDrive('A', DRIVE_REMOVABLE);
        // The drive is still listed, but entering it fails with error 21.
        floppy.mediumPresent = false;
        Drive network = drives.NewDrive('X', DRIVE_REMOTE);
        network.remoteName = "\\\\server\\share";
        drives.AddDrives({floppy, network});
        drives.MakeFolder("X:\\dir");
        // Leaves D: on \Music, which is where choosing d: leads. X: is given no directory and so
        // opens at its root.
        ASSERT_TRUE(SetCurrentDirectoryA("D:\\Music"));
        ASSERT_TRUE(SetCurrentDirectoryA("C:\\Sounds"));

        std::tie(form, dirBox, driveBox, fileList) = MakeBrowseWindow();
        dirBox->OnChange =
            TNotifyEvent([this](TObject*) { folderChanges.push_back(dirBox->CurrentFolder()); });
        driveBox->OnClick = TNotifyEvent([this](TObject*) { ++driveClicks; });
        driveBox->OnChange = TNotifyEvent([this](TObject*) { ++driveChanges; });
        Application->SetReportHook(
            [this](const std::string&, const std::string& text) { reports.push_back(text); });
    }

    void TearDown() override
    {
        // The hook captures this fixture and must not outlive it.
        Application->SetReportHook(nullptr);
        delete form;
    }

    void ShowAndFocus()
    {
        form->Show();
        // A failure returns from this function only; the focus is then not set, but the calling
        // test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
        driveBox->SetFocus();
    }

    void Key(Qt::Key key) { QTest::keyClick(driveBox->Combo(), key); }

    TempDrives drives;
    TForm* form = nullptr;
    TDirectoryListBox* dirBox = nullptr;
    TDriveComboBox* driveBox = nullptr;
    TFileListBox* fileList = nullptr;
    std::vector<std::string> folderChanges;
    std::vector<std::string> reports;
    int driveClicks = 0;
    int driveChanges = 0;
};

} // namespace

TEST_F(TDriveComboBoxTest, EntriesAreReadAtFirstShowingWithTheCurrentDriveSelected)
{
    EXPECT_EQ(driveBox->CurrentDrive(), 'c');
    // The drive letter is known from the start, while the entries wait for the first showing.
    EXPECT_EQ(driveBox->Items().Count(), 0);
    ShowAndFocus();
    // A volume label stands in brackets, empty for d:. The network drive shows its remote name
    // instead, and a:, with no medium, shows the letter alone.
    const std::vector<std::string> texts = {"a:", "c: [system]", "d: []", "x: \\\\server\\share"};
    ASSERT_EQ(driveBox->Items().Count(), int(texts.size()));
    for (int i = 0; i < int(texts.size()); ++i)
        EXPECT_EQ(driveBox->Items()[i], texts[i]);
    EXPECT_EQ(driveBox->ItemIndex(), 1);
    EXPECT_EQ(driveBox->DriveKind(0), DRIVE_REMOVABLE);
    EXPECT_EQ(driveBox->DriveKind(3), DRIVE_REMOTE);
    // Filling the list and selecting the first entry is not a choice by the user or a change of
    // drive, so no event may be raised.
    EXPECT_TRUE(folderChanges.empty() && driveChanges == 0 && driveClicks == 0);
}

TEST_F(TDriveComboBoxTest, TheCurrentDriveOfANetworkFolderIsNone)
{
    ASSERT_TRUE(SetCurrentDirectoryA("\\\\server\\share\\dir"));
    // A second selector is needed because the fixture's own was made while C:\Sounds was current.
    TDriveComboBox selector(form);
    EXPECT_EQ(selector.CurrentDrive(), '\0');
}

TEST_F(TDriveComboBoxTest, SelectorStep)
{
    // Each step starts where the one before it ended, so the order is part of the test: 'c' does
    // nothing at first but is a full move after '\0'. Setting '\0' leaves the folder at D:\Music
    // and still raises OnChange once in each list. With 'q' the letter is taken although the entry
    // and the folder stay those of c:.
    const struct {
        char letter;
        char drive;       // CurrentDrive afterwards
        const char* text; // selected entry afterwards
        const char* folder;
        int driveChanges;  // the selector's own OnChange
        int folderChanges; // the folder list's OnChange
    } steps[] = {
        {'c', 'c', "c: [system]", "C:\\Sounds", 0, 0}, // its own drive: nothing
        {'C', 'c', "c: [system]", "C:\\Sounds", 0, 0},
        {'D', 'd', "d: []", "D:\\Music", 1, 1},
        {'\0', '\0', "", "D:\\Music", 1, 1}, // no drive: no entry, the list stays but is rebuilt
        {'c', 'c', "c: [system]", "C:\\Sounds", 1, 1},
        {'q', 'q', "c: [system]", "C:\\Sounds", 0, 0}, // no such entry: the selection stays, the move fails
    };
    ShowAndFocus();
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(1, step.letter));
        driveChanges = 0;
        folderChanges.clear();
        try {
            driveBox->SetCurrentDrive(step.letter);
            // Together with the check in the handler, this makes the outcome exact: 'q' has to
            // throw and no other letter may.
            EXPECT_NE(step.letter, 'q');
        } catch (const EInOutError& error) {
            EXPECT_EQ(step.letter, 'q');
            EXPECT_EQ(error.ErrorCode(), 3);
        }
        EXPECT_EQ(driveBox->CurrentDrive(), step.drive);
        EXPECT_EQ(driveBox->Text(), step.text);
        EXPECT_EQ(dirBox->CurrentFolder(), step.folder);
        EXPECT_EQ(GetCurrentDirectoryA(), step.folder);
        EXPECT_EQ(fileList->Folder(), step.folder);
        EXPECT_EQ(driveChanges, step.driveChanges);
        EXPECT_EQ(int(folderChanges.size()), step.folderChanges);
    }
    // Setting the drive from the program is never a click, even when it moves the lists.
    EXPECT_EQ(driveClicks, 0);
}

TEST_F(TDriveComboBoxTest, UserChoosesADriveWithTheKeyboard)
{
    ShowAndFocus();
    // From c: to d:, the next entry. One key press selects, raises OnClick and moves the folder
    // list and file list.
    Key(Qt::Key_Down);
    EXPECT_EQ(driveClicks, 1);
    EXPECT_EQ(driveBox->CurrentDrive(), 'd');
    EXPECT_EQ(dirBox->CurrentFolder(), "D:\\Music");
    EXPECT_EQ(folderChanges, std::vector<std::string>{"D:\\Music"});
    EXPECT_EQ(fileList->Folder(), "D:\\Music");

    Key(Qt::Key_Down);
    // Compared in upper case, so the letter may come in either case.
    EXPECT_EQ(QString::fromStdString(dirBox->CurrentFolder()).toUpper(),
              "X:\\"); // the root, as the letter came
    EXPECT_EQ(driveBox->CurrentDrive(), 'x');
    EXPECT_TRUE(reports.empty());
}

TEST_F(TDriveComboBoxTest, ADriveWithoutMediumFailsWhileTheSelectorShowsIt)
{
    ShowAndFocus();
    Key(Qt::Key_Up); // from c: to a:
    // The failure happens inside a key event, so it is reported as text instead of being thrown to
    // the test.
    EXPECT_EQ(reports, std::vector<std::string>{"I/O error 21."});
    EXPECT_EQ(driveBox->Text(), "a:");
    // The selector now differs from the lists: it stands on a: while they remain on C:\Sounds.
    EXPECT_EQ(driveBox->CurrentDrive(), 'a');
    EXPECT_EQ(dirBox->CurrentFolder(), "C:\\Sounds");
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Sounds");
    EXPECT_TRUE(folderChanges.empty());

    Key(Qt::Key_Down); // back to the lists' own drive: selected again, nothing moves
    EXPECT_EQ(driveBox->Text(), "c: [system]");
    EXPECT_EQ(driveBox->CurrentDrive(), 'c');
    EXPECT_TRUE(folderChanges.empty());
    // Still the one report from a:, so going back raised no second error.
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(TDriveComboBoxTest, SpaceAndEnterDoNothingAndEscapeOnlyClosesAnOpenList)
{
    ShowAndFocus();
    // With the list closed, none of these keys may open it or count as a choice.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        Key(key);
        EXPECT_FALSE(driveBox->DroppedDown()) << key;
    }
    EXPECT_EQ(driveClicks, 0);

    driveBox->SetDroppedDown(true);
    ASSERT_TRUE(driveBox->DroppedDown());
    // An open list is a view of its own that takes the keys, so Escape is sent there and not to
    // the combo box.
    QTest::keyClick(driveBox->Combo()->view(), Qt::Key_Escape);
    EXPECT_FALSE(driveBox->DroppedDown());
    EXPECT_EQ(driveClicks, 0);
    EXPECT_EQ(driveBox->Text(), "c: [system]");
    EXPECT_TRUE(folderChanges.empty());
}

TEST_F(TDriveComboBoxTest, AFolderOnAnotherDriveMovesTheSelectorWithOneChange)
{
    ShowAndFocus();
    dirBox->SetCurrentFolder("D:\\");
    EXPECT_EQ(driveBox->Text(), "d: []");
    EXPECT_EQ(folderChanges, std::vector<std::string>{"D:\\"});

    dirBox->SetCurrentFolder("\\\\server\\share\\dir");
    EXPECT_EQ(driveBox->CurrentDrive(), '\0');
    // A network path has no drive letter, so no entry is selected, even though x: stands for the
    // same share.
    EXPECT_EQ(driveBox->ItemIndex(), -1);
    EXPECT_EQ(folderChanges.size(), 2u);
}
