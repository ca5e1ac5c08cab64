// The folder list and drive selector under a folder path field, wired as the main window wires
// them: the field moves the lists when its text names an existing folder, and the lists write
// their folder into the field whenever they move for another reason. Typed and clicked with
// real key and mouse input.

#include "browse/PathRoutines.h"
#include "browse/TDirectoryListBox.h"
#include "browse/TDriveComboBox.h"
#include "browse/TFileListBox.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TEdit.h"
#include "platform/forms/TForm.h"
#include "platform/system/CurrentDirectory.h"
#include "support/TempDrives.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat;

namespace
{

// Wires a path field, a folder list, a drive selector and a file list together on a real form and
// drives them with key presses, pastes and clicks. Two handlers link the field and the folder list
// in both directions, and each one detaches the other's event while it makes its change, so a
// change does not echo back. The tests compare the field text, the list's folder and the current
// directory, and use fieldWrites to count how often the list wrote into the field.
class FolderPathFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        drives.makeFolder("C:\\Sounds\\Media");
        drives.makeFile("C:\\Sounds\\ding.wav");
        drives.makeFolder("C:\\Windows\\Media");
        drives.makeFolder("C:\\Wi");
        drives.makeFolder("D:\\Music");
        // The order matters: D is left with Music as its own current folder, and C:\Sounds ends up
        // as the current directory. Typing "D:" later depends on this.
        ASSERT_TRUE(SetCurrentDirectoryA("D:\\Music"));
        ASSERT_TRUE(SetCurrentDirectoryA("C:\\Sounds"));

        form = new TForm(nullptr);
        form->SetBounds(0, 0, 400, 320);
        pathEdit = new TEdit(form);
        dirBox = new TDirectoryListBox(form);
        driveBox = new TDriveComboBox(form);
        fileList = new TFileListBox(form);
        for (TControl* control : std::initializer_list<TControl*>{pathEdit, dirBox, driveBox, fileList})
            control->SetParent(form);
        pathEdit->SetBounds(8, 8, 300, 21);
        driveBox->SetBounds(8, 40, 177, 19);
        dirBox->SetBounds(8, 64, 177, 228);
        // A folder change passes down a chain, from drive selector to folder list to file list.
        driveBox->SetDirList(dirBox);
        dirBox->SetFileList(fileList);

        // Text that names no folder leaves the lists alone. Otherwise the list's OnChange is
        // detached during the move, so that half-typed text is not overwritten. SetCurrentFolder
        // can throw, so the handler is put back on both paths; without that, later clicks would no
        // longer update the field.
        pathEditChange = TNotifyEvent([this](TObject*) {
            if (!FolderExists(pathEdit->Text()))
                return;
            dirBox->OnChange = {};
            try {
                dirBox->SetCurrentFolder(pathEdit->Text());
            } catch (...) {
                dirBox->OnChange = dirBoxChange;
                throw;
            }
            dirBox->OnChange = dirBoxChange;
        });
        // Setting the text would otherwise run pathEditChange and move the lists a second time.
        dirBoxChange = TNotifyEvent([this](TObject*) {
            ++fieldWrites;
            pathEdit->OnChange = {};
            pathEdit->SetText(dirBox->CurrentFolder());
            pathEdit->OnChange = pathEditChange;
        });
        pathEdit->OnChange = pathEditChange;
        dirBox->OnChange = dirBoxChange;
        // The click only moves the list. The field is then updated through the list's OnChange,
        // which is still attached here.
        dirBox->OnClick = TNotifyEvent(
            [this](TObject*) { dirBox->SetCurrentFolder(dirBox->EntryPath(dirBox->ItemIndex())); });
        // Collects the error texts the application reports, so a test can compare them.
        Application->SetReportHook(
            [this](const std::string&, const std::string& text) { reports.push_back(text); });

        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
        pathEdit->SetFocus();
    }

    void TearDown() override
    {
        // The hook captures this fixture, so it is removed before the fixture goes away.
        Application->SetReportHook(nullptr);
        delete form;
    }

    void Type(const std::string& text)
    {
        QTest::keyClicks(pathEdit->LineEdit(), QString::fromStdString(text));
    }

    // Finds the row by its text and clicks the middle of its rectangle in the viewport, so the
    // click takes the same way as a user's. The row must be in the list already; if not, the
    // assertion ends this helper but not the test.
    void ClickRow(const std::string& text)
    {
        QListView* view = dirBox->View();
        const int row = dirBox->Items().IndexOf(text);
        ASSERT_GE(row, 0) << text;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(dirBox->Items().index(row)).center());
    }

    TempDrives drives;
    TForm* form = nullptr;
    TEdit* pathEdit = nullptr;
    TDirectoryListBox* dirBox = nullptr;
    TDriveComboBox* driveBox = nullptr;
    TFileListBox* fileList = nullptr;
    TNotifyEvent pathEditChange;
    TNotifyEvent dirBoxChange;
    std::vector<std::string> reports;
    int fieldWrites = 0;
};

} // namespace

TEST_F(FolderPathFieldTest, TypingMovesTheListsAtExistingFoldersOnlyAndTheFieldKeepsWhatWasTyped)
{
    // Each row gives a key and the folder shown after it. "C" names no folder in C:\Sounds, so
    // nothing moves. "C:\" goes to the root, "C:\W" matches nothing, and "C:\Wi" is a folder of
    // its own. From "C:\Win" to "C:\Window" the list stays at C:\Wi, until "C:\Windows" exists
    // again.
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
        // The current directory of the process moves together with the list.
        EXPECT_EQ(GetCurrentDirectoryA(), step.shown);
    }
    EXPECT_EQ(fieldWrites, 0) << "a move caused by typing never rewrites the field";
    EXPECT_TRUE(dirBox->OnChange == dirBoxChange);
    EXPECT_TRUE(reports.empty());
}

TEST_F(FolderPathFieldTest, ADriveLetterAloneGoesToThatDrivesFolder)
{
    Type("D:");
    EXPECT_EQ(dirBox->CurrentFolder(), "D:\\Music");
    EXPECT_EQ(driveBox->CurrentDrive(), 'd');
    EXPECT_EQ(driveBox->Text(), "d: []");
    EXPECT_EQ(pathEdit->Text(), "D:");
}

TEST_F(FolderPathFieldTest, PastingAFilePathMovesNothingWhileAFolderPathMovesInOneStep)
{
    // A paste reaches the field as one change, so no shorter path is tried on the way. The whole
    // text names a file, so the lists stay where they are.
    QApplication::clipboard()->setText("C:\\Sounds\\ding.wav");
    QTest::keyClick(pathEdit->LineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pathEdit->Text(), "C:\\Sounds\\ding.wav");
    EXPECT_EQ(dirBox->CurrentFolder(), "C:\\Sounds");
    EXPECT_EQ(fileList->ItemIndex(), -1);

    // Selecting everything makes the second paste replace the file path instead of adding to it.
    pathEdit->LineEdit()->selectAll();
    QApplication::clipboard()->setText("C:\\Windows\\Media");
    QTest::keyClick(pathEdit->LineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dirBox->CurrentFolder(), "C:\\Windows\\Media");
    EXPECT_EQ(fieldWrites, 0);
}

TEST_F(FolderPathFieldTest, AClickInTheFolderListWritesTheFolderIntoTheField)
{
    // Without a drive letter the path starts at the root of the current drive, C. The trailing
    // backslash does no harm.
    Type("\\Windows\\");
    ASSERT_EQ(dirBox->CurrentFolder(), "C:\\Windows");
    ClickRow("Media");
    EXPECT_EQ(pathEdit->Text(), "C:\\Windows\\Media");
    EXPECT_EQ(dirBox->CurrentFolder(), "C:\\Windows\\Media");
    EXPECT_EQ(fieldWrites, 1) << "the write into the field does not move the lists again";
}

TEST_F(FolderPathFieldTest, AfterAFailedMoveIntoAForbiddenFolderAClickStillUpdatesTheField)
{
    // Permission bits do not stop root from entering a folder, so the move would not fail.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may enter every folder";
    drives.makeFolder("C:\\Sounds\\Locked");
    ASSERT_EQ(chmod(drives.posix("C:\\Sounds\\Locked").c_str(), 0), 0);
    // Only the last key completes the name of the locked folder. It passes the FolderExists test
    // but cannot be entered, so there is exactly one report, and the list and the current
    // directory stay at C:\Sounds.
    Type("C:\\Sounds\\Locked");
    EXPECT_EQ(reports, std::vector<std::string>{"File access denied."});
    EXPECT_EQ(pathEdit->Text(), "C:\\Sounds\\Locked");
    EXPECT_EQ(dirBox->CurrentFolder(), "C:\\Sounds");
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Sounds");
    EXPECT_TRUE(dirBox->OnChange == dirBoxChange) << "put back after the failure";

    ClickRow("Media");
    EXPECT_EQ(pathEdit->Text(), "C:\\Sounds\\Media");
    chmod(drives.posix("C:\\Sounds\\Locked").c_str(), 0755);
}
