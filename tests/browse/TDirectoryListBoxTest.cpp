// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/TDirectoryListBox.h"

#include "browse/TDriveComboBox.h"
#include "browse/TFileListBox.h"
#include "platform/forms/EInOutError.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TForm.h"
#include "platform/system/CurrentDirectory.h"
#include "support/BrowseWindow.h"
#include "support/TempDrives.h"

#include <QListView>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat;
using namespace browse;

namespace
{

// Drives a folder list, linked to a drive selector and a file list, in a shown window over
// temporary folders that stand for drives. Moves start from SetCurrentFolder, from keys or from
// mouse clicks; arrow keys and clicks go through OnClick, which calls SetCurrentFolder in turn.
// OnChange records what the linked file list and the current directory hold at that moment, so the
// order of a move can be checked as well as its end. ExpectShowing then compares the list, the
// drive-letter current directory and the process's own working directory.
std::string RealWorkingDirectory()
{
    return std::filesystem::current_path().string();
}

// What the folder list's OnChange saw when it was raised.
struct ChangeSeen {
    std::string folder;
    std::string fileListFolder;
    std::string currentDirectory;
};

// A window with the three linked lists, shown, the folder list's OnClick bound as the main
// window binds it: go to the selected entry's folder at once.
class TDirectoryListBoxTest : public ::testing::Test
{
protected:
    // The order matters: folders and drives have to exist before a current directory can be set on
    // them, and the current directory has to be set before the window is made, because the lists
    // start on it.
    void SetUp() override
    {
        drives.MakeFile("C:\\Sounds\\ding.wav");
        drives.MakeFolder("C:\\Sounds\\Media");
        drives.MakeFolder("C:\\Sounds\\Beeps");
        drives.MakeFolder("C:\\Windows\\Media\\Chimes");
        // By bytes, "Chimes" would sort before "alarms"; the key test finds alarms first, so the
        // list has to sort without regard to case.
        drives.MakeFolder("C:\\Windows\\Media\\alarms");
        drives.MakeFolder("D:\\Music");
        Drive insensitive = drives.NewDrive('E', DRIVE_FIXED, "Data");
        insensitive.caseSensitive = false;
        Drive network = drives.NewDrive('X', DRIVE_REMOTE);
        // Lets \\server\share\dir name the same folder as X:\dir, which is how the network rows
        // find a real folder.
        network.remoteName = "\\\\server\\share";
        drives.AddDrives({insensitive, network});
        drives.MakeFolder("E:\\Music");
        drives.MakeFolder("X:\\dir");
        // Each drive keeps its own current directory. D: is left on \Music before C: becomes
        // current, so the text "D:" later leads to D:\Music.
        ASSERT_TRUE(SetCurrentDirectoryA("D:\\Music"));
        ASSERT_TRUE(SetCurrentDirectoryA("C:\\Sounds"));

        std::tie(form, dirBox, driveBox, fileList) = MakeBrowseWindow();
        dirBox->OnChange = TNotifyEvent([this](TObject*) {
            changes.push_back({dirBox->CurrentFolder(), fileList->Folder(), GetCurrentDirectoryA()});
        });
        dirBox->OnClick = TNotifyEvent([this](TObject*) {
            ++clicks;
            dirBox->SetCurrentFolder(dirBox->EntryPath(dirBox->ItemIndex()));
        });
        Application->SetReportHook(
            [this](const std::string&, const std::string& text) { reports.push_back(text); });
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    }

    void TearDown() override
    {
        // The hook captures this fixture, so it must be gone before the fixture is.
        Application->SetReportHook(nullptr);
        delete form;
    }

    // The folder the lists show, everywhere it must show.
    void ExpectShowing(const std::string& folder)
    {
        EXPECT_EQ(dirBox->CurrentFolder(), folder);
        EXPECT_EQ(GetCurrentDirectoryA(), folder);
        // A network path has a backslash at index 1 and skips the check of the real directory. The
        // size test keeps the index in range for an empty folder.
        if (folder.size() > 1 && folder[1] == ':') {
            // Both sides are made canonical so that a symbolic link in the temporary path cannot
            // make one folder look like two.
            EXPECT_EQ(std::filesystem::canonical(RealWorkingDirectory()),
                      std::filesystem::canonical(drives.Posix(folder)));
        }
        const int current = dirBox->ItemIndex();
        // Stops here at -1, so that EntryPath is not asked for an entry that does not exist.
        ASSERT_GE(current, 0);
        EXPECT_EQ(dirBox->EntryPath(current), folder);
    }

    // Sets the starting point of a test. The move may itself raise OnChange, so the records are
    // cleared after it. A failed ASSERT returns from this function only: the calling test goes on,
    // with the records uncleared.
    void GoTo(const std::string& folder)
    {
        dirBox->SetCurrentFolder(folder);
        ASSERT_EQ(dirBox->CurrentFolder(), folder);
        changes.clear();
        clicks = 0;
    }

    // Gives -1 when no entry has the text. Rows shift as the list is rebuilt, so a row should be
    // looked up again after each move.
    int Row(const std::string& text) const { return dirBox->Items().IndexOf(text); }

    void ClickRow(int row, bool twice = false)
    {
        // An item view receives its mouse events on the viewport, and visualRect is in the
        // viewport's coordinates, so both calls below aim there.
        QListView* view = dirBox->View();
        const QPoint at = view->visualRect(dirBox->Items().index(row)).center();
        if (twice)
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    }

    TempDrives drives;
    TForm* form = nullptr;
    TDirectoryListBox* dirBox = nullptr;
    TDriveComboBox* driveBox = nullptr;
    TFileListBox* fileList = nullptr;
    std::vector<ChangeSeen> changes;
    std::vector<std::string> reports;
    int clicks = 0;
};

} // namespace

TEST_F(TDirectoryListBoxTest, StartsOnTheCurrentDirectoryWithTheCurrentEntrySelected)
{
    ExpectShowing("C:\\Sounds");
    // The root comes first, then the path down to the current folder, then its subfolders in
    // order. That puts Sounds at index 1.
    const std::vector<std::string> texts = {"C:\\", "Sounds", "Beeps", "Media"};
    ASSERT_EQ(dirBox->Items().Count(), int(texts.size()));
    for (int i = 0; i < int(texts.size()); ++i)
        EXPECT_EQ(dirBox->Items()[i], texts[i]);
    EXPECT_EQ(dirBox->ItemIndex(), 1);
    EXPECT_EQ(driveBox->CurrentDrive(), 'c');
    EXPECT_EQ(driveBox->Text(), "c: [system]");
    EXPECT_TRUE(dirBox->CaseSensitive());
}

TEST_F(TDirectoryListBoxTest, FolderSetter)
{
    // Naming the folder shown by its own path raises nothing, while "C:\Sounds\" and "." mean the
    // same folder and still raise one OnChange. A file's path leads to the folder holding it. Code
    // 2 covers a missing last part with at most one missing folder before it; with two missing
    // before it, as in C:\Nowhere\deeper\x, the code is 3. A file used as a folder gives 267.
    const struct {
        const char* from;
        const char* text;
        const char* shown; // afterwards
        int changes;       // OnChange raised
        char drive;        // the selector's drive afterwards
        int errorCode;     // EInOutError expected, 0 for none
    } cases[] = {
        {"C:\\Sounds", "", "C:\\Sounds", 0, 'c', 0},
        {"C:\\Sounds", "C:\\Sounds", "C:\\Sounds", 0, 'c', 0},
        {"C:\\Sounds", "C:\\Sounds\\", "C:\\Sounds", 1, 'c', 0},
        {"C:\\Sounds", ".", "C:\\Sounds", 1, 'c', 0},
        {"C:\\Sounds", "Media", "C:\\Sounds\\Media", 1, 'c', 0},
        {"C:\\Sounds", "..", "C:\\", 1, 'c', 0},
        {"C:\\Sounds\\Media", "..\\Beeps", "C:\\Sounds\\Beeps", 1, 'c', 0},
        {"C:\\Sounds", "\\Windows\\Media", "C:\\Windows\\Media", 1, 'c', 0},
        {"C:\\Sounds\\Media", "C:\\Sounds\\ding.wav", "C:\\Sounds", 1, 'c', 0},
        {"C:\\Sounds", "D:", "D:\\Music", 1, 'd', 0},
        {"C:\\Sounds", "d:\\", "D:\\", 1, 'd', 0},
        {"D:\\Music", "C:\\Windows", "C:\\Windows", 1, 'c', 0},
        {"C:\\Sounds", "\\\\server\\share\\dir", "\\\\server\\share\\dir", 1, '\0', 0},
        {"\\\\server\\share\\dir", "C:\\Sounds", "C:\\Sounds", 1, 'c', 0},
        {"E:\\Music", "e:\\MUSIC", "E:\\Music", 0, 'e', 0}, // the same folder on a volume that ignores case
        {"C:\\Sounds", "c:\\SOUNDS", "C:\\Sounds", 0, 'c', 2}, // another folder on one that does not
        {"C:\\Sounds", "C:\\Sounds\\missing", "C:\\Sounds", 0, 'c', 2},
        {"C:\\Sounds", "C:\\Nowhere\\deeper\\x", "C:\\Sounds", 0, 'c', 3},
        {"C:\\Sounds", "C:\\Nowhere\\deeper", "C:\\Sounds", 0, 'c', 2},
        {"C:\\Sounds", "C:\\Sounds\\ding.wav\\x", "C:\\Sounds", 0, 'c', 267},
        // A drive that is not there: the selector already has its letter, and keeps its entry.
        {"C:\\Sounds", "Q:\\", "C:\\Sounds", 0, 'q', 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " <- " + c.text);
        // Resets the folder shown, but a drive's own current directory carries over between rows.
        // The "D:" row therefore has to come before the "d:\" row, which leaves D: at its root.
        GoTo(c.from);
        try {
            dirBox->SetCurrentFolder(c.text);
            EXPECT_EQ(c.errorCode, 0);
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.ErrorCode(), c.errorCode);
        }
        ExpectShowing(c.shown);
        // Checked before the loop, which would pass without testing anything if OnChange had not
        // been raised.
        ASSERT_EQ(int(changes.size()), c.changes);
        for (const ChangeSeen& seen : changes) {
            EXPECT_EQ(seen.folder, c.shown);
            EXPECT_EQ(seen.fileListFolder, c.shown) << "the file list is told before OnChange";
            EXPECT_EQ(seen.currentDirectory, c.shown);
        }
        EXPECT_EQ(driveBox->CurrentDrive(), c.drive);
        // Only a network path leaves the selector without an entry. After the failed move to Q:
        // the old entry is still selected, so the index stays at 0 or above.
        EXPECT_EQ(driveBox->ItemIndex() < 0, c.drive == '\0');
        // With no drive the text is empty and has no front character; with 'q' it is still the
        // text of c:.
        if (c.drive != '\0' && c.drive != 'q') {
            EXPECT_EQ(driveBox->Text().front(), c.drive);
        }
        EXPECT_EQ(clicks, 0);
    }
}

// A Linux folder's name may hold '*' or '?': a folder below it is entered, and its subfolders are
// listed, as any other's.
TEST_F(TDirectoryListBoxTest, AFolderBelowOneWhoseNameHoldsWildcardsIsEnteredAndListed)
{
    drives.MakeFolder("C:\\Sounds\\Wh?t*\\Inner\\Deeper");
    dirBox->SetCurrentFolder("C:\\Sounds\\Wh?t*\\Inner");
    ExpectShowing("C:\\Sounds\\Wh?t*\\Inner");
    // Covers both kinds of entry: Wh?t* lies on the path to the folder shown, Deeper is a
    // subfolder of it.
    EXPECT_GE(Row("Wh?t*"), 0);
    EXPECT_GE(Row("Deeper"), 0);
}

TEST_F(TDirectoryListBoxTest, AFolderThatMayNotBeEnteredLeavesEverythingWhereItWas)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may enter every folder";
    drives.MakeFolder("C:\\Sounds\\Locked");
    // Without search permission the process cannot change into the folder, though it exists and is
    // listed by its parent.
    ASSERT_EQ(chmod(drives.Posix("C:\\Sounds\\Locked").c_str(), 0), 0);
    GoTo("C:\\Sounds");
    try {
        dirBox->SetCurrentFolder("C:\\Sounds\\Locked");
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), 5);
        EXPECT_EQ(error.Message(), "File access denied");
    }
    ExpectShowing("C:\\Sounds");
    EXPECT_TRUE(changes.empty());
    // Given back because a recursive clean-up could not read a folder with mode 0.
    chmod(drives.Posix("C:\\Sounds\\Locked").c_str(), 0755);
}

TEST_F(TDirectoryListBoxTest, KeysMoveAtOnceAsUserSelections)
{
    GoTo("C:\\Windows\\Media");
    dirBox->SetFocus();
    const struct {
        Qt::Key key;
        const char* shown;
    } steps[] = {
        {Qt::Key_Down, "C:\\Windows\\Media\\alarms"}, // the first subfolder
        {Qt::Key_Down, "C:\\Windows\\Media\\alarms"}, // none below it: nothing
        {Qt::Key_Up, "C:\\Windows\\Media"},
        {Qt::Key_Up, "C:\\Windows"},
        {Qt::Key_Down, "C:\\Windows\\Media"},
        {Qt::Key_Home, "C:\\"},
        {Qt::Key_Up, "C:\\"}, // nothing above the root
        {Qt::Key_Return, "C:\\"},
    };
    std::size_t expectedChanges = 0;
    std::string before = dirBox->CurrentFolder();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shown);
        QTest::keyClick(dirBox->View(), step.key);
        // Only steps that end in another folder count. The eight steps make five moves: both Down
        // and Up at an end, and Return on the current entry, add nothing.
        if (step.shown != before)
            ++expectedChanges;
        before = step.shown;
        ExpectShowing(step.shown);
        EXPECT_EQ(changes.size(), expectedChanges);
        EXPECT_EQ(clicks, int(expectedChanges)) << "a click for each move only";
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(TDirectoryListBoxTest, ClicksOnEntries)
{
    GoTo("C:\\Windows\\Media");
    // The handler passes on the path already shown, which SetCurrentFolder ignores; hence a click
    // without a change.
    ClickRow(Row("Media"));
    EXPECT_EQ(clicks, 1) << "a click on the current entry is a click";
    EXPECT_TRUE(changes.empty()) << "but goes nowhere";

    ClickRow(Row("Windows"));
    ExpectShowing("C:\\Windows");
    EXPECT_EQ(changes.size(), 1u);

    ClickRow(Row("Media"));
    ExpectShowing("C:\\Windows\\Media");
    // Chimes is at row 4, below alarms. Once the first click has moved into it, it stands at row 3
    // and the rest of the double click lands where there is no entry.
    ClickRow(Row("Chimes"), true);
    ExpectShowing("C:\\Windows\\Media\\Chimes");
    EXPECT_EQ(changes.size(), 3u) << "the double click goes nowhere further";

    ClickRow(Row("C:\\"));
    ExpectShowing("C:\\");
    EXPECT_TRUE(reports.empty());
}

TEST_F(TDirectoryListBoxTest, AClickedFolderThatHasGoneStaysSelectedWhileNothingMoves)
{
    GoTo("C:\\Sounds");
    // Removed without telling the list, which still shows the entry until it is read again.
    std::filesystem::remove(drives.Posix("C:\\Sounds\\Beeps"));
    const int beeps = Row("Beeps");
    ClickRow(beeps);
    // The click handler's exception does not reach the test; it arrives at the report hook as
    // text.
    EXPECT_EQ(reports, std::vector<std::string>{"File not found."});
    // ExpectShowing would not fit here, as the selection and the current folder now differ.
    EXPECT_EQ(dirBox->ItemIndex(), beeps);
    EXPECT_EQ(dirBox->CurrentFolder(), "C:\\Sounds");
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Sounds");
    EXPECT_TRUE(changes.empty());

    ClickRow(Row("Media"));
    ExpectShowing("C:\\Sounds\\Media");
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(TDirectoryListBoxTest, HiddenFoldersAndFilesAreNotListed)
{
    drives.MakeFolder("C:\\Sounds\\.cache");
    drives.MakeFile("C:\\Sounds\\notes.txt");
    // Setting C:\Sounds while it is shown would read nothing, so the list leaves and comes back to
    // pick up the new names.
    GoTo("C:\\");
    GoTo("C:\\Sounds");
    EXPECT_EQ(Row(".cache"), -1);
    EXPECT_EQ(Row("notes.txt"), -1);
    EXPECT_EQ(Row("ding.wav"), -1);
    EXPECT_EQ(dirBox->Items().Count(), 4);
}

TEST_F(TDirectoryListBoxTest, LinkingMovesNothingAndLinksBack)
{
    // Both are destroyed at the end of the test body, before TearDown deletes the form they were
    // given.
    TDirectoryListBox other(form);
    TFileListBox otherFiles(form);
    other.OnChange = TNotifyEvent([this](TObject*) { changes.push_back({}); });
    other.SetFileList(&otherFiles);
    EXPECT_EQ(otherFiles.DirList(), &other);
    EXPECT_TRUE(changes.empty());
    other.SetFileList(nullptr);
    EXPECT_EQ(otherFiles.DirList(), nullptr);
    // The first window's links must be untouched by linking and unlinking a second pair.
    EXPECT_EQ(dirBox->FileList(), fileList);
    EXPECT_EQ(fileList->DirList(), dirBox);
    EXPECT_EQ(dirBox->DriveCombo(), driveBox);
}

TEST_F(TDirectoryListBoxTest, AMoveToTheFolderShownRereadsTheSubfoldersButNotTheFiles)
{
    fileList->SetMask("*.wav");
    GoTo("C:\\Sounds");
    int refills = 0;
    // The file list raises OnChange when it refills but not for SetItemIndex, so this counts
    // refills alone.
    fileList->OnChange = TNotifyEvent([&](TObject*) { ++refills; });
    ASSERT_EQ(fileList->Items().IndexOf("ding.wav"), 0);
    fileList->SetItemIndex(0);
    drives.MakeFolder("C:\\Sounds\\Later");
    drives.MakeFile("C:\\Sounds\\later.wav");

    // Three spellings of the folder shown. Each still counts as a move for the folder list, which
    // then finds Later, while the file list keeps its entries and its selection.
    for (const char* same : {"C:\\Sounds\\", "c:\\Sounds\\.", "."}) {
        SCOPED_TRACE(same);
        changes.clear();
        dirBox->SetCurrentFolder(same);
        ExpectShowing("C:\\Sounds");
        EXPECT_EQ(changes.size(), 1u);
        EXPECT_GE(Row("Later"), 0);
        EXPECT_EQ(refills, 0);
        EXPECT_EQ(fileList->Items().IndexOf("later.wav"), -1);
        EXPECT_EQ(fileList->ItemIndex(), 0);
    }

    // The contrast: a different folder does refill the file list, and the selection is lost with
    // it.
    dirBox->SetCurrentFolder("Media");
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(fileList->ItemIndex(), -1);
}

TEST_F(TDirectoryListBoxTest, EnterGoesToTheSelectedEntryAndAProgramSelectionRaisesNoClick)
{
    GoTo("C:\\Windows\\Media");
    dirBox->SetFocus();
    // Moves only the selection, so the selected entry and the folder shown differ until Return is
    // pressed.
    dirBox->SetItemIndex(Row("Windows"));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(changes.empty());
    QTest::keyClick(dirBox->View(), Qt::Key_Return);
    ExpectShowing("C:\\Windows");
    EXPECT_EQ(changes.size(), 1u);
    // Return goes to the entry without passing through OnClick, unlike the arrow keys.
    EXPECT_EQ(clicks, 0);
}

TEST_F(TDirectoryListBoxTest, RowsAreAsHighAsTheTextOfTheFontAndAtLeast16Pixels)
{
    dirBox->SetParentFont(false);
    for (const int points : {4, 8, 20, 40}) {
        dirBox->Font().SetSize(points);
        EXPECT_EQ(dirBox->ItemHeight(), std::max(dirBox->Font().TextHeight(), 16)) << points;
    }
    // The loop compares against a formula; these two sizes show that each side of it is really
    // reached, the floor at size 4 and the text height at size 40.
    dirBox->Font().SetSize(4);
    EXPECT_EQ(dirBox->ItemHeight(), 16);
    dirBox->Font().SetSize(40);
    EXPECT_GT(dirBox->ItemHeight(), 16);
}
