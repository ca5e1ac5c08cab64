// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's drop hook and key handler, driven through a real TMainForm on temp drives.
#include "app/TonkaroMain.h"
#include "platform/forms/Exception.h"
#include "platform/forms/Messages.h"
#include "platform/forms/TApplication.h"
#include "platform/shell/DropFiles.h"
#include "platform/system/CurrentDirectory.h"
#include "support/ReportCapture.h"
#include "support/TempDrives.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace plat;

namespace
{

class TMainFormHandlersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Play requests go nowhere: no sound server answers at this address.
        setenv("PULSE_SERVER", "unix:/nonexistent/tonkaro-test", 1);
        drives.MakeFile("C:\\Sounds\\a.wav");
        drives.MakeFile("C:\\Sounds\\b.wav");
        drives.MakeFile("C:\\Sounds\\notes.txt", "text");
        drives.MakeFolder("C:\\Sounds\\Sub");
        drives.MakeFile("C:\\Other\\c.wav");
        Application->CreateForm(MainForm);
        liveBefore = LiveDropHandles();
    }
    void TearDown() override
    {
        Application->OnMessage = TMessageEvent();
        delete MainForm;
        MainForm = nullptr;
    }

    // Hands a drop of `names` to the hook the way the loop does; the hook's error, if any, is
    // returned as its message ("" when none escaped).
    std::string Drop(std::vector<std::string> names, bool& handled)
    {
        TMsg msg;
        msg.message = WM_DROPFILES;
        msg.wParam = reinterpret_cast<WPARAM>(NewDropHandle(std::move(names)));
        try {
            MainForm->AppMessage(msg, handled);
        } catch (const Exception& e) {
            return e.Message();
        }
        return "";
    }
    std::string Drop(std::vector<std::string> names)
    {
        bool handled = false;
        return Drop(std::move(names), handled);
    }

    std::string Selected() const
    {
        const int index = MainForm->FileList->ItemIndex();
        return index < 0 ? "" : MainForm->FileList->Items()[index];
    }

    TempDrives drives;
    int liveBefore = 0;
};

} // namespace

TEST_F(TMainFormHandlersTest, OtherMessagesPassTheHookUntouched)
{
    const UINT codes[] = {0,
                          0x000F /* paint */,
                          0x0100 /* key down */,
                          0x0200 /* mouse move */,
                          WM_DROPFILES - 1,
                          WM_DROPFILES + 1,
                          0xC000 /* registered */};
    HDROP drop = NewDropHandle({"C:\\Sounds\\b.wav"});
    for (const UINT code : codes) {
        for (const bool preset : {false, true}) {
            TMsg msg;
            msg.message = code;
            msg.wParam = reinterpret_cast<WPARAM>(drop);
            bool handled = preset;
            MainForm->AppMessage(msg, handled);
            EXPECT_EQ(handled, preset) << "code " << code;
            EXPECT_EQ(msg.message, code);
            EXPECT_EQ(msg.wParam, reinterpret_cast<WPARAM>(drop));
            EXPECT_EQ(LiveDropHandles(), liveBefore + 1)
                << "code " << code << ": the handle is not the hook's";
        }
    }
    EXPECT_EQ(MainForm->PathEdit->Text(), "C:\\");
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\");
    DragFinish(drop);
}

TEST_F(TMainFormHandlersTest, DroppedFileIsShownSelectedAndItsHandleReleased)
{
    bool handled = false;
    EXPECT_EQ(Drop({"C:\\Sounds\\b.wav", "C:\\Other\\c.wav"}, handled), "");
    EXPECT_FALSE(handled);
    EXPECT_EQ(LiveDropHandles(), liveBefore);
    EXPECT_EQ(MainForm->PathEdit->Text(), "C:\\Sounds") << "as the folder list spells it";
    EXPECT_EQ(MainForm->DirBox->CurrentFolder(), "C:\\Sounds");
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Sounds");
    EXPECT_EQ(Selected(), "b.wav") << "the first name only";
    EXPECT_EQ(MainForm->FileList->Mask(), "*.wav");

    // Dropped again: the selection stays, and the path field keeps the folder part as dropped.
    EXPECT_EQ(Drop({"C:\\Sounds\\b.wav"}), "");
    EXPECT_EQ(LiveDropHandles(), liveBefore);
    EXPECT_EQ(Selected(), "b.wav");
    EXPECT_EQ(MainForm->PathEdit->Text(), "C:\\Sounds\\");
}

TEST_F(TMainFormHandlersTest, DroppedFolderOrOddFileMovesTheLists)
{
    const struct {
        const char* name;
        const char* path;
        const char* folder;
        const char* selected;
        const char* mask;
    } table[] = {
        {"C:\\Sounds\\Sub", "C:\\Sounds\\Sub", "C:\\Sounds\\Sub", "", "*.wav"},
        {"C:\\Sounds\\Sub\\", "C:\\Sounds\\Sub", "C:\\Sounds\\Sub", "", "*.wav"},
        {"C:\\Other\\*.wav", "C:\\Other", "C:\\Other", "", "*.wav"},
        {"C:\\Sounds\\notes.txt", "C:\\Sounds", "C:\\Sounds", "notes.txt", "notes.txt"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Drop({row.name}), "");
        EXPECT_EQ(LiveDropHandles(), liveBefore);
        EXPECT_EQ(MainForm->PathEdit->Text(), row.path);
        EXPECT_EQ(GetCurrentDirectoryA(), row.folder);
        EXPECT_EQ(Selected(), row.selected);
        EXPECT_EQ(MainForm->FileList->Mask(), row.mask);
    }
}

TEST_F(TMainFormHandlersTest, FailedDropsStillReleaseTheirHandle)
{
    const std::string tooLong = "C:\\Sounds\\" + std::string(260, 'x') + ".wav";
    const struct {
        std::vector<std::string> names;
        const char* error;
        const char* path;
        const char* folder;
    } table[] = {
        // The folder part moves the lists through the path field; the file is not there.
        {{"C:\\Sounds\\gone.wav"}, "File not found", "C:\\Sounds\\", "C:\\Sounds"},
        // A folder part that names no folder is ignored by the path field; the file-name setter
        // then fails before anything moves.
        {{"C:\\Nowhere\\a.wav"}, "File not found", "C:\\Nowhere\\", "C:\\"},
        {{"Q:\\a.wav"}, "File not found", "Q:\\", "C:\\"},
        // A wildcard in the folder part names no folder: no valid name, where a missing folder
        // is "File not found".
        {{"C:\\Sound?\\a.wav"}, "I/O error 123", "C:\\Sound?\\", "C:\\"},
        // Nothing that can be fetched: nothing happens.
        {{}, "", "C:\\", "C:\\"},
        {{tooLong}, "File name too long - C:\\Sounds\\", "C:\\", "C:\\"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.names.empty() ? "no names" : row.names.front().substr(0, 20));
        MainForm->PathEdit->SetText("C:\\");
        bool handled = false;
        const std::string error = Drop(row.names, handled);
        EXPECT_EQ(error.substr(0, std::string(row.error).size()), row.error);
        EXPECT_EQ(error.empty(), std::string(row.error).empty()) << error;
        EXPECT_EQ(LiveDropHandles(), liveBefore);
        EXPECT_FALSE(handled);
        EXPECT_EQ(MainForm->PathEdit->Text(), row.path);
        EXPECT_EQ(GetCurrentDirectoryA(), row.folder);
        EXPECT_EQ(Selected(), "");
    }
}

TEST_F(TMainFormHandlersTest, FolderThatCannotBeEnteredIsReportedAndTheDropGoesOn)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root enters every folder";
    drives.MakeFile("C:\\Locked\\d.wav");
    const std::string locked = drives.Posix("C:\\Locked");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    ReportCapture reports;
    const std::string error = Drop({"C:\\Locked\\d.wav"});
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);

    // The path field's change handling reports its own failure; the file-name setter then fails
    // too, and that error leaves the hook after the handle has been released.
    EXPECT_EQ(reports.Texts(), std::vector<std::string>{"File access denied."});
    EXPECT_EQ(error, "File access denied");
    EXPECT_EQ(LiveDropHandles(), liveBefore);
    EXPECT_EQ(MainForm->PathEdit->Text(), "C:\\Locked\\");
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\");
}

TEST_F(TMainFormHandlersTest, DropsPostedToTheQueueReachTheHookWhateverTheirTarget)
{
    ReportCapture reports;
    const struct {
        HWND target;
        const char* name;
        const char* folder;
        std::vector<std::string> reported;
    } table[] = {
        {MainForm->Handle(), "C:\\Other\\c.wav", "C:\\Other", {}},
        {nullptr, "C:\\Sounds\\a.wav", "C:\\Sounds", {}},
        {MainForm->FileList->Handle(), "C:\\Sounds\\gone.wav", "C:\\Sounds", {"File not found."}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        reports.Reports.clear();
        TMsg msg;
        msg.hwnd = row.target;
        msg.message = WM_DROPFILES;
        msg.wParam = reinterpret_cast<WPARAM>(NewDropHandle({row.name}));
        Application->PostMessage(msg);
        QTRY_COMPARE(LiveDropHandles(), liveBefore);
        EXPECT_EQ(GetCurrentDirectoryA(), row.folder);
        EXPECT_EQ(reports.Texts(), row.reported);
    }
    EXPECT_EQ(Application->OnMessage, TMessageEvent(MainForm, &TMainForm::AppMessage));
}

TEST_F(TMainFormHandlersTest, KeyPressLeavesTheCharacterForTheFocusedControl)
{
    MainForm->FileList->SetFilePath("C:\\Sounds\\a.wav");
    for (const char key : {'\r', ' ', '\x1b', 'a', '\0', '\t'}) {
        char typed = key;
        MainForm->FormKeyPress(MainForm, typed);
        EXPECT_EQ(typed, key) << int(key);
    }
    EXPECT_EQ(Selected(), "a.wav");

    // A space typed into the path field is both a play request and a character of the path; the
    // text then names no folder, so the lists stay.
    MainForm->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm->Widget()));
    auto* field = static_cast<QLineEdit*>(MainForm->PathEdit->Widget());
    field->setFocus();
    field->setCursorPosition(field->text().size());
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_EQ(MainForm->PathEdit->Text(), "C:\\Sounds ");
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\Sounds");
    EXPECT_EQ(Selected(), "a.wav");
}
