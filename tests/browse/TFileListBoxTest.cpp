// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/TFileListBox.h"

#include "browse/TDirectoryListBox.h"
#include "platform/forms/EInOutError.h"
#include "platform/forms/EInvalidOperation.h"
#include "platform/forms/TForm.h"
#include "platform/system/CurrentDirectory.h"
#include "platform/system/DriveMap.h"
#include "support/TempDrives.h"

#include <QListView>
#include <QMouseEvent>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/time.h>

using namespace browse;
using namespace plat;
using Names = std::vector<std::string>;

namespace
{

const TFileType programFileType{ftReadOnly, ftHidden, ftArchive, ftNormal};

Names entries(const TFileListBox& list)
{
    Names names;
    for (int i = 0; i < list.Items().Count(); ++i)
        names.push_back(list.Items()[i]);
    return names;
}

std::string selected(const TFileListBox& list)
{
    return list.ItemIndex() < 0 ? "" : list.Items()[list.ItemIndex()];
}

// A file list set up as the program sets it, on C:\Sounds and linked to a folder list (or alone),
// with the events of both recorded in order.
class TFileListBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"chime.wav", "ding.wav", "readme.txt"})
            drives.MakeFile(std::string("C:\\Sounds\\") + name);
        for (const char* name : {"ding.wav", "ding1.wav", "ding2.wav", "song.mp3", "tada.WAV", "old.wav"})
            drives.MakeFile(std::string("C:\\Other\\") + name);
        drives.SetYear(drives.Posix("C:\\Other\\old.wav"), 1979);
        drives.MakeFile("C:\\Other\\Sub\\x.wav");
        drives.MakeFile("D:\\Music\\ding.wav");
        ASSERT_TRUE(SetCurrentDirectoryA("C:\\Sounds"));
        list = makeList();
    }

    // Names that are not UTF-8 are beyond the temporary folder's own clean-up.
    void TearDown() override
    {
        list.reset();
        dirList.reset();
        for (const char* root : {"C:\\", "D:\\", "E:\\"})
            std::filesystem::remove_all(drives.Posix(root));
    }

    std::unique_ptr<TFileListBox> makeList(bool linked = true)
    {
        dirList.reset();
        if (linked) {
            dirList = std::make_unique<TDirectoryListBox>(nullptr);
            // The folder list's move ends here; the file list and the current directory are there first.
            dirList->OnChange =
                plat::TNotifyEvent(std::function<void(plat::TObject*)>([this](plat::TObject*) {
                    events.push_back("moved " + list->Folder() + " " + GetCurrentDirectoryA());
                }));
        }
        auto made = std::make_unique<TFileListBox>(nullptr);
        if (dirList)
            dirList->SetFileList(made.get());
        made->SetMask("*.wav");
        made->SetFileType(programFileType);
        made->OnClick = plat::TNotifyEvent(std::function<void(plat::TObject*)>(
            [this](plat::TObject*) { events.push_back("click " + selected(*list)); }));
        made->OnChange = plat::TNotifyEvent(std::function<void(plat::TObject*)>(
            [this](plat::TObject*) { events.push_back("change " + selected(*list)); }));
        return made;
    }

    // E:, a volume that does not tell names apart by case.
    void addCaseInsensitiveDrive()
    {
        plat::Drive e = drives.NewDrive('E', plat::DRIVE_FIXED);
        e.caseSensitive = false;
        drives.AddDrives({e});
    }

    // The list is filled and no events are recorded yet.
    void create()
    {
        list->HandleNeeded();
        events.clear();
    }

    int count(const std::string& kind) const
    {
        int n = 0;
        for (const std::string& event : events)
            n += event.rfind(kind, 0) == 0;
        return n;
    }

    TempDrives drives;
    std::unique_ptr<TDirectoryListBox> dirList;
    std::unique_ptr<TFileListBox> list;
    std::vector<std::string> events;
};

} // namespace

TEST_F(TFileListBoxTest, FillsWhenItComesIntoBeingWithNothingSelected)
{
    EXPECT_EQ(list->Folder(), "C:\\Sounds");
    EXPECT_EQ(list->Items().Count(), 0); // not read before it exists
    list->HandleNeeded();
    EXPECT_EQ(entries(*list), (Names{"chime.wav", "ding.wav"}));
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(events, (std::vector<std::string>{"change "}));
}

TEST_F(TFileListBoxTest, FolderStepRefillsOnlyForAnotherFolderAndKeepsTheCurrentDirectoryOnIt)
{
    create();
    list->SetItemIndex(1);

    list->SetFolder("C:\\Sounds"); // the folder shown: nothing is read, the selection stays
    EXPECT_EQ(selected(*list), "ding.wav");
    EXPECT_TRUE(events.empty());

    list->SetFolder("C:\\Other");
    EXPECT_EQ(list->Folder(), "C:\\Other");
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Other");
    EXPECT_EQ(entries(*list), (Names{"ding.wav", "ding1.wav", "ding2.wav", "old.wav", "tada.WAV"}));
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(events, (std::vector<std::string>{"change "}));

    list->SetFolder("D:\\Music");
    EXPECT_EQ(GetCurrentDirectoryA(), "D:\\Music");
    EXPECT_EQ(entries(*list), Names{"ding.wav"});
}

TEST_F(TFileListBoxTest, FolderStepComparesWithCaseOnlyWhereTheVolumeDoes)
{
    addCaseInsensitiveDrive();
    const struct {
        const char* from;
        const char* to;
        Names expected;
        const char* current;
    } cases[] = {
        // Two folders: the list must show the files of the one the current directory is.
        {"C:\\Foo", "C:\\foo", {"lower.wav"}, "C:\\foo"},
        // One folder named in two ways: nothing is read again.
        {"E:\\Foo", "E:\\foo", {"upper.wav"}, "E:\\Foo"},
    };
    for (const auto& c : cases) {
        drives.MakeFile(std::string(c.from) + "\\upper.wav");
        drives.MakeFile(std::string(c.to) + "\\lower.wav");
        ASSERT_TRUE(SetCurrentDirectoryA(c.from));
        list = makeList();
        create();
        ASSERT_EQ(entries(*list), Names{"upper.wav"});

        list->SetFolder(c.to);
        EXPECT_EQ(entries(*list), c.expected) << c.to;
        EXPECT_EQ(GetCurrentDirectoryA(), c.current) << c.to;
    }
}

TEST_F(TFileListBoxTest, EveryMoveOfTheFolderListBringsTheFileListAlongFirst)
{
    using Events = std::vector<std::string>;
    create();
    dirList->SetCurrentFolder("C:\\Other");
    EXPECT_EQ(events, (Events{"change ", "moved C:\\Other C:\\Other"}));

    list->SetItemIndex(0);
    events.clear();
    dirList->SetCurrentFolder("C:\\Other\\"); // the folder shown: its files are not read again
    EXPECT_EQ(events, (Events{"moved C:\\Other C:\\Other"}));
    EXPECT_EQ(selected(*list), "ding.wav");

    // Two folders whose names differ only by case, on a volume that tells them apart.
    drives.MakeFile("C:\\Foo\\upper.wav");
    drives.MakeFile("C:\\foo\\lower.wav");
    dirList->SetCurrentFolder("C:\\Foo");
    events.clear();
    dirList->SetCurrentFolder("C:\\foo");
    EXPECT_EQ(events, (Events{"change ", "moved C:\\foo C:\\foo"}));
    EXPECT_EQ(entries(*list), Names{"lower.wav"});
}

TEST_F(TFileListBoxTest, FailedFolderStepLeavesListAndCurrentDirectory)
{
    create();
    EXPECT_THROW(list->SetFolder("C:\\Nowhere"), plat::EInOutError);
    EXPECT_EQ(list->Folder(), "C:\\Sounds");
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Sounds");
    EXPECT_EQ(entries(*list), (Names{"chime.wav", "ding.wav"}));

    // A folder shown that has gone is not entered first; the move goes on from wherever it is.
    std::filesystem::remove_all(drives.Posix("C:\\Sounds"));
    list->SetFolder("C:\\Other");
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Other");
    EXPECT_EQ(list->Items().Count(), 5);
}

TEST_F(TFileListBoxTest, MaskAndFileTypeRefillOnlyOnARealChange)
{
    create();
    drives.MakeFile("C:\\Sounds\\.late.wav");

    list->SetMask("*.wav");
    list->SetFileType(programFileType);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(entries(*list), (Names{"chime.wav", "ding.wav"}));

    list->SetMask("*.WAV"); // differs exactly, though it finds the same
    EXPECT_EQ(entries(*list), (Names{".late.wav", "chime.wav", "ding.wav"}));
    list->SetFileType({ftNormal});
    EXPECT_EQ(entries(*list), (Names{"chime.wav", "ding.wav"}));
    list->SetMask("*.txt;d*");
    EXPECT_EQ(entries(*list), (Names{"ding.wav", "readme.txt"}));
    EXPECT_EQ(count("change"), 3);
}

TEST_F(TFileListBoxTest, FailedRefillKeepsTheOldEntries)
{
    create();
    list->SetItemIndex(0);
    std::filesystem::remove_all(drives.Posix("C:\\Sounds"));
    EXPECT_THROW(list->SetMask("*.*"), plat::EInOutError);
    EXPECT_EQ(entries(*list), (Names{"chime.wav", "ding.wav"}));
    EXPECT_EQ(selected(*list), "chime.wav");
    EXPECT_TRUE(events.empty());
}

TEST_F(TFileListBoxTest, FilePathIsTheSelectedFilesFullPath)
{
    create();
    EXPECT_EQ(list->FilePath(), "");
    list->SetItemIndex(1);
    EXPECT_EQ(list->FilePath(), "C:\\Sounds\\ding.wav");

    drives.MakeFile("C:\\top.wav");
    list->SetFolder("C:\\");
    list->SetItemIndex(0);
    EXPECT_EQ(list->FilePath(), "C:\\top.wav");
}

TEST_F(TFileListBoxTest, FileNameSetterMovesAndSelects)
{
    const struct {
        const char* text;
        const char* folder;
        const char* mask;
        const char* selected;
        Names entries;
    } cases[] = {
        {"C:\\Other\\ding.wav", "C:\\Other", "*.wav", "ding.wav", {}},
        {"D:\\Music\\ding.wav", "D:\\Music", "*.wav", "ding.wav", {}},
        {"ding.wav", "C:\\Sounds", "*.wav", "ding.wav", {}}, // relative to the folder shown
        {"C:\\Other\\DING.WAV", "C:\\Other", "*.wav", "ding.wav", {}},
        {"\\Other\\tada.WAV", "C:\\Other", "*.wav", "tada.WAV", {}},
        // A file the Mask does not admit becomes the Mask.
        {"C:\\Other\\song.mp3", "C:\\Other", "song.mp3", "song.mp3", {"song.mp3"}},
        // A pattern becomes the Mask, and nothing is selected; its '?' may stand for no character
        // before the dot.
        {"C:\\Other\\ding?.wav", "C:\\Other", "ding?.wav", "", {"ding.wav", "ding1.wav", "ding2.wav"}},
        // A folder: the lists go into it; the Mask stays and nothing is selected.
        {"C:\\Other", "C:\\Other", "*.wav", "", {}},
        {"C:\\Other\\Sub\\", "C:\\Other\\Sub", "*.wav", "", {"x.wav"}},
        // A name that is not UTF-8 is found and kept byte for byte.
        {"D:\\Music\\caf\xE9.wav", "D:\\Music", "*.wav", "caf\xE9.wav", {"caf\xE9.wav", "ding.wav"}},
    };
    drives.MakeFile("D:\\Music\\caf\xE9.wav");
    for (const bool linked : {true, false}) {
        for (const auto& c : cases) {
            ASSERT_TRUE(SetCurrentDirectoryA("C:\\Sounds"));
            list = makeList(linked);
            create();
            list->SetFilePath(c.text);
            const std::string label = std::string(c.text) + (linked ? " (linked)" : " (alone)");
            EXPECT_EQ(list->Folder(), c.folder) << label;
            EXPECT_EQ(GetCurrentDirectoryA(), c.folder) << label;
            if (linked) {
                EXPECT_EQ(dirList->CurrentFolder(), c.folder) << label;
            }
            EXPECT_EQ(list->Mask(), c.mask) << label;
            EXPECT_EQ(selected(*list), c.selected) << label;
            EXPECT_EQ(list->FilePath(), *c.selected ? std::string(c.folder) + "\\" + c.selected : "")
                << label;
            if (!c.entries.empty()) {
                EXPECT_EQ(entries(*list), c.entries) << label;
            }
            EXPECT_EQ(count("click"), 0) << label;
        }
    }
}

TEST_F(TFileListBoxTest, MaskSetFromAFileNameStaysForLaterFolders)
{
    create();
    list->SetFilePath("C:\\Other\\song.mp3");
    ASSERT_EQ(list->Mask(), "song.mp3");
    drives.MakeFile("D:\\Music\\song.mp3");
    list->SetFolder("C:\\Sounds");
    EXPECT_EQ(entries(*list), Names{});
    list->SetFolder("D:\\Music");
    EXPECT_EQ(entries(*list), Names{"song.mp3"});
    EXPECT_EQ(list->ItemIndex(), -1);
}

TEST_F(TFileListBoxTest, FileNameSetterFailsBeforeAnythingMoves)
{
    const struct {
        const char* text;
        int code;
    } cases[] = {
        {"C:\\Other\\missing.wav", 2},     // "File not found"
        {"C:\\Nowhere\\ding.wav", 2},      // a missing folder as well
        {"C:\\Nowhere\\Deeper\\x.wav", 3}, // a missing folder before it
        {"C:\\Other\\old.wav", 267},       // a file before 1980 counts as missing and is no folder
        {"C:\\Oth*\\ding.wav", 123},       // "I/O error 123": a wildcard names no folder
        {"C:\\Other\\*.wav\\x.wav", 123},
    };
    create();
    list->SetItemIndex(1);
    for (const auto& c : cases) {
        events.clear();
        try {
            list->SetFilePath(c.text);
            ADD_FAILURE() << c.text << " did not fail";
        } catch (const plat::EInOutError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code) << c.text;
        }
        EXPECT_EQ(list->Folder(), "C:\\Sounds") << c.text;
        EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Sounds") << c.text;
        EXPECT_EQ(entries(*list), (Names{"chime.wav", "ding.wav"})) << c.text;
        EXPECT_EQ(selected(*list), "ding.wav") << c.text;
        EXPECT_EQ(list->Mask(), "*.wav") << c.text;
        EXPECT_TRUE(events.empty()) << c.text;
    }
}

TEST_F(TFileListBoxTest, FileNameSetterFailsForAFileGoneSinceItWasSplit)
{
    create();
    // The refill of the new folder is the last moment before the selection; the file goes then.
    list->OnChange = plat::TNotifyEvent(std::function<void(plat::TObject*)>(
        [this](plat::TObject*) { std::filesystem::remove(drives.Posix("C:\\Other\\ding.wav")); }));
    try {
        list->SetFilePath("C:\\Other\\ding.wav");
        ADD_FAILURE() << "did not fail";
    } catch (const plat::EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "Invalid file name - C:\\Other\\ding.wav");
    }
    EXPECT_EQ(list->Folder(), "C:\\Other"); // the lists have moved
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Other");
}

TEST_F(TFileListBoxTest, FileNameSetterIgnoresThePathAlreadySelected)
{
    addCaseInsensitiveDrive();
    for (const char* name : {"chime.wav", "ding.wav"})
        drives.MakeFile(std::string("E:\\Sounds\\") + name);
    create();
    list->SetFilePath("E:\\Sounds\\ding.wav");
    ASSERT_EQ(selected(*list), "ding.wav");
    events.clear();
    drives.MakeFile("E:\\Sounds\\new.wav"); // would show if anything were read again

    for (const char* same : {"E:\\Sounds\\ding.wav", "e:\\SOUNDS\\Ding.WAV", ""}) {
        list->SetFilePath(same);
        EXPECT_TRUE(events.empty()) << same;
        EXPECT_EQ(entries(*list), (Names{"chime.wav", "ding.wav"})) << same;
        EXPECT_EQ(selected(*list), "ding.wav") << same;
    }
}

TEST_F(TFileListBoxTest, FileNameSetterTellsNamesApartByCaseWhereTheVolumeDoes)
{
    drives.MakeFile("C:\\Sounds\\Ding.wav");
    create();
    list->SetFilePath("C:\\Sounds\\ding.wav");
    ASSERT_EQ(selected(*list), "ding.wav");
    list->SetFilePath("C:\\Sounds\\Ding.wav");
    EXPECT_EQ(selected(*list), "Ding.wav");
    list->SetFilePath("C:\\Sounds\\ding.wav");
    EXPECT_EQ(selected(*list), "ding.wav");
}

TEST_F(TFileListBoxTest, FileNameSetterFillsAListNotYetThere)
{
    list->SetFilePath("C:\\Other\\ding1.wav");
    EXPECT_EQ(selected(*list), "ding1.wav");
    EXPECT_EQ(list->FilePath(), "C:\\Other\\ding1.wav");
}

namespace
{

// A window holding a folder list and a file list linked as the program's window links them.
class TListsForm : public plat::TForm
{
public:
    explicit TListsForm(const std::vector<plat::TPropertyValue>& fileListSettings) : TForm(nullptr)
    {
        LoadDefinition({{{"ClientWidth", 400}, {"ClientHeight", 300}},
                        {{"DirBox", &plat::Make<TDirectoryListBox>, {{"FileList", TIdent{"FileList"}}}},
                         {"FileList", &plat::Make<TFileListBox>, fileListSettings}}});
    }

    template <class T> T& control(const std::string& name) { return dynamic_cast<T&>(*FindComponent(name)); }
};

} // namespace

TEST_F(TFileListBoxTest, TakesItsSettingsFromAWindowDefinitionAndFillsWhenShown)
{
    TListsForm form({{"FileType", TSetValue{{"ftReadOnly", "ftHidden", "ftArchive", "ftNormal"}}},
                     {"ItemHeight", 16},
                     {"Mask", std::string("*.wav")},
                     {"ShowGlyphs", false}});
    auto& fileList = form.control<TFileListBox>("FileList");
    EXPECT_EQ(fileList.Mask(), "*.wav");
    EXPECT_EQ(fileList.FileType(), programFileType);
    EXPECT_EQ(fileList.DirList(), &form.control<TDirectoryListBox>("DirBox"));
    EXPECT_EQ(fileList.Items().Count(), 0); // nothing is read while the window is built

    form.Show();
    EXPECT_EQ(entries(fileList), (Names{"chime.wav", "ding.wav"}));
    EXPECT_EQ(fileList.ItemIndex(), -1);

    EXPECT_THROW(TListsForm({{"FileType", TSetValue{{"ftNormal", "ftBogus"}}}}), plat::Exception);
}

namespace
{

// The list on screen, driven by real mouse and key events.
class TFileListBoxOnScreenTest : public TFileListBoxTest
{
protected:
    void SetUp() override
    {
        TFileListBoxTest::SetUp();
        for (const char* name : {"alpha.wav", "beta.wav", "delta.wav", "echo.wav"})
            drives.MakeFile(std::string("C:\\Sounds\\") + name);
        list->SetBounds(0, 0, 200, 300);
        list->Widget()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->Widget()));
        events.clear();
    }

    QListView* view() const { return list->View(); }

    QPoint pointOf(int row) const { return view()->visualRect(list->Items().index(row)).center(); }

    // The events a widget gets from a double click on the X window system: the second press comes
    // as the double click alone.
    void doubleClick(int row, int secondRow)
    {
        QWidget* viewport = view()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, pointOf(row));
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, pointOf(secondRow),
                                viewport->mapToGlobal(pointOf(secondRow)), Qt::LeftButton, Qt::LeftButton,
                                Qt::NoModifier);
        QApplication::sendEvent(viewport, &doubleClick);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, pointOf(secondRow));
    }

    void click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, modifiers, pointOf(row));
    }
};

} // namespace

TEST_F(TFileListBoxOnScreenTest, EveryClickRaisesOnClickBeforeTheChangeStep)
{
    ASSERT_EQ(entries(*list),
              (Names{"alpha.wav", "beta.wav", "chime.wav", "delta.wav", "ding.wav", "echo.wav"}));

    click(2);
    EXPECT_EQ(events, (std::vector<std::string>{"click chime.wav", "change chime.wav"}));
    events.clear();
    click(2); // the entry already selected: heard again, no change
    EXPECT_EQ(events, (std::vector<std::string>{"click chime.wav"}));
    events.clear();
    click(2, Qt::ControlModifier); // does not take the selection off
    EXPECT_EQ(events, (std::vector<std::string>{"click chime.wav"}));
    events.clear();
    doubleClick(3, 3); // each of its presses is a click
    EXPECT_EQ(events, (std::vector<std::string>{"click delta.wav", "change delta.wav", "click delta.wav"}));
    events.clear();
    doubleClick(3, 4); // the second press on the next entry
    EXPECT_EQ(events, (std::vector<std::string>{"click delta.wav", "click ding.wav", "change ding.wav"}));
    events.clear();
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(50, 290)); // below the entries
    QTest::mouseClick(view()->viewport(), Qt::RightButton, {}, pointOf(0));
    QTest::mouseClick(view()->viewport(), Qt::MiddleButton, {}, pointOf(1));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(selected(*list), "ding.wav");
}

// A held press selects the entry under the pointer until the pointer leaves the list; there the
// selected file is dragged out (a drag that ends at once on this test's display), and the drag
// ends the press: back over the entries, the button still down, nothing is selected or raised.
TEST_F(TFileListBoxOnScreenTest, AHeldPressSelectsUnderThePointerUntilItLeavesTheList)
{
    QWidget* viewport = view()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, pointOf(0));
    QTest::mouseMove(viewport, pointOf(2));
    QTest::mouseMove(viewport, QPoint(view()->width() + 10, pointOf(2).y())); // right of the list
    QTest::mouseMove(viewport, pointOf(4));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pointOf(4));
    EXPECT_EQ(events, (std::vector<std::string>{"click alpha.wav", "change alpha.wav", "click chime.wav",
                                                "change chime.wav"}));
    EXPECT_EQ(selected(*list), "chime.wav");

    events.clear();
    click(4); // the next press selects as before
    EXPECT_EQ(events, (std::vector<std::string>{"click ding.wav", "change ding.wav"}));
}

TEST_F(TFileListBoxOnScreenTest, KeysMoveTheSelectionAndRaiseOnClickOnce)
{
    const struct {
        int key;
        char text; // a typed letter, or 0
        const char* selected;
        int clicks;
    } steps[] = {
        {Qt::Key_Space, 0, "", 0},         // selects nothing
        {Qt::Key_Down, 0, "alpha.wav", 1}, // nothing selected: the first entry
        {Qt::Key_Down, 0, "beta.wav", 1},   {Qt::Key_Up, 0, "alpha.wav", 1},
        {Qt::Key_Up, 0, "alpha.wav", 0}, // at the top: nothing moves
        {Qt::Key_End, 0, "echo.wav", 1},    {Qt::Key_Home, 0, "alpha.wav", 1},
        {Qt::Key_D, 'd', "delta.wav", 1}, // a typed letter jumps to a name
        {Qt::Key_Space, 0, "delta.wav", 0}, {Qt::Key_PageDown, 0, "echo.wav", 1},
    };
    for (const auto& step : steps) {
        events.clear();
        if (step.text)
            QTest::keyClick(view(), step.text);
        else
            QTest::keyClick(view(), Qt::Key(step.key));
        EXPECT_EQ(selected(*list), step.selected) << step.key;
        EXPECT_EQ(count("click"), step.clicks) << step.key;
    }
}

TEST_F(TFileListBoxOnScreenTest, KeysWithNothingSelected)
{
    const struct {
        Qt::Key key;
        const char* selected;
    } cases[] = {
        {Qt::Key_Down, "alpha.wav"}, {Qt::Key_Up, "alpha.wav"},      {Qt::Key_Home, "alpha.wav"},
        {Qt::Key_End, "echo.wav"},   {Qt::Key_PageDown, "echo.wav"}, {Qt::Key_Space, ""},
    };
    for (const auto& c : cases) {
        list->SetItemIndex(-1);
        events.clear();
        QTest::keyClick(view(), c.key);
        EXPECT_EQ(selected(*list), c.selected) << c.key;
        EXPECT_EQ(count("click"), *c.selected ? 1 : 0) << c.key;
    }
}

TEST_F(TFileListBoxOnScreenTest, FocusSelectsNothing)
{
    view()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_FALSE(view()->currentIndex().isValid());
    EXPECT_TRUE(events.empty());
}

TEST_F(TFileListBoxOnScreenTest, ProgramSelectionsRaiseNoClick)
{
    list->SetItemIndex(3);
    list->SetFilePath("C:\\Sounds\\beta.wav");
    list->SetFilePath("C:\\Other\\ding2.wav");
    list->SetFolder("C:\\Sounds");
    list->SetMask("*.*");
    EXPECT_EQ(count("click"), 0);
    EXPECT_EQ(count("change"), 5); // one per selection by name, one per refill
}
