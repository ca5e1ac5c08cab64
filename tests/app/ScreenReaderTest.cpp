// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader reads from the main window, through Qt's accessibility interfaces: the
// same interfaces and events Qt's AT-SPI bridge passes on. Accessibility is turned on through the
// platform's switch, as the bridge does when a screen reader runs, and the events go to this
// test instead of the bridge.
#include "app/TonkaroMain.h"
#include "platform/forms/TApplication.h"
#include "support/TempDrives.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

using namespace plat;

namespace
{

// One focus event as a screen reader gets it: the object's id, by which it asks for the object
// later, and what the object was when the event was sent.
struct Announcement {
    QAccessible::Id id = 0;
    QString name;
    QAccessible::Role role = QAccessible::NoRole;
};

std::vector<Announcement> announced;

void RecordFocus(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::Focus)
        return;
    QAccessibleInterface* object = event->accessibleInterface();
    if (object)
        announced.push_back({QAccessible::uniqueId(object), object->text(QAccessible::Name), object->role()});
    else
        announced.push_back({});
}

void SetAccessibilityActive(bool active)
{
    if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(active);
}

QAccessibleInterface* Accessible(TControl* control)
{
    return QAccessible::queryAccessibleInterface(control->Widget());
}

class ScreenReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        drives.MakeFolder("C:\\Sounds\\Loops");
        drives.MakeFolder("C:\\Sounds\\Voices");
        drives.MakeFile("C:\\Sounds\\a.wav");
        Application->CreateForm(MainForm);
        MainForm->PathEdit->SetText("C:\\Sounds");
    }
    void TearDown() override
    {
        SetAccessibilityActive(false);
        QAccessible::installUpdateHandler(nullptr);
        delete MainForm;
        MainForm = nullptr;
    }

    // Shows the window with the events going to RecordFocus.
    void ShowAndListen()
    {
        QAccessible::installUpdateHandler(&RecordFocus);
        SetAccessibilityActive(true);
        ASSERT_TRUE(QAccessible::isActive());
        MainForm->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm->Widget()));
    }

    // The announcements a key brings, once the events it queues have run.
    std::vector<Announcement> AnnouncedAfter(Qt::Key key)
    {
        announced.clear();
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
        return announced;
    }

    TempDrives drives;
};

} // namespace

TEST_F(ScreenReaderTest, ControlsTellNamesRolesAndTheFolderCaption)
{
    MainForm->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm->Widget()));
    const struct {
        const char* what;
        QAccessibleInterface* object;
        QString name;
        QAccessible::Role role; // AT-SPI: frame, text, combo box, list, list
    } table[] = {
        {"window", QAccessible::queryAccessibleInterface(MainForm->Widget()), "Tonkaro", QAccessible::Window},
        {"path field", Accessible(MainForm->PathEdit), "Folder:", QAccessible::EditableText},
        {"drive selector", Accessible(MainForm->DriveBox), "Drive", QAccessible::ComboBox},
        {"folder list", Accessible(MainForm->DirBox), "Folders", QAccessible::List},
        {"file list", Accessible(MainForm->FileList), "Files", QAccessible::List},
    };
    for (const auto& row : table) {
        ASSERT_NE(row.object, nullptr) << row.what;
        EXPECT_EQ(row.object->text(QAccessible::Name), row.name) << row.what;
        EXPECT_EQ(row.object->role(), row.role) << row.what;
    }

    // The drive selector still tells the drive it shows, as its value, and its drop-down list.
    QAccessibleInterface* drive = Accessible(MainForm->DriveBox);
    EXPECT_EQ(drive->text(QAccessible::Value).left(2), "c:");
    ASSERT_EQ(drive->childCount(), 1);
    EXPECT_EQ(drive->child(0)->role(), QAccessible::List);
    EXPECT_EQ(drive->indexOfChild(drive->child(0)), 0);

    // The path field is labelled by "Folder:", and the caption labels the field.
    QAccessibleInterface* field = Accessible(MainForm->PathEdit);
    QAccessibleInterface* caption = Accessible(MainForm->PathLbl);
    const auto labels = field->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first, caption);
    const auto labelled = caption->relations(QAccessible::Labelled);
    ASSERT_EQ(labelled.size(), 1);
    EXPECT_EQ(labelled.front().first, field);
    EXPECT_EQ(MainForm->PathLbl->FocusControl(), MainForm->PathEdit);
}

// Tab goes path field, drive selector, folder list, file list; a list is followed by its current
// entry (the file list has none until a file is selected).
TEST_F(ScreenReaderTest, TabAnnouncesEachControlAndTheCurrentEntryOfAList)
{
    ASSERT_NO_FATAL_FAILURE(ShowAndListen());
    MainForm->FileList->SetItemIndex(0);
    const struct {
        TWinControl* control;
        std::vector<std::pair<QString, QAccessible::Role>> announced;
    } steps[] = {
        {MainForm->DriveBox, {{"Drive", QAccessible::ComboBox}}},
        {MainForm->DirBox, {{"Folders", QAccessible::List}, {"Sounds", QAccessible::ListItem}}},
        {MainForm->FileList, {{"Files", QAccessible::List}, {"a.wav", QAccessible::ListItem}}},
        {MainForm->PathEdit, {{"Folder:", QAccessible::EditableText}}},
    };
    for (const auto& step : steps) {
        const std::vector<Announcement> seen = AnnouncedAfter(Qt::Key_Tab);
        EXPECT_TRUE(step.control->Focused()) << step.control->Name();
        ASSERT_EQ(seen.size(), step.announced.size()) << step.control->Name();
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].name, step.announced[i].first) << step.control->Name();
            EXPECT_EQ(seen[i].role, step.announced[i].second) << step.control->Name();
        }
    }
}

// The folder list rebuilds its entries on each move, which removes the entry Qt announced; the
// last announcement is the new current entry, and a screen reader asking for it finds it.
TEST_F(ScreenReaderTest, AMoveInTheFolderListAnnouncesAnEntryThatStillExists)
{
    ASSERT_NO_FATAL_FAILURE(ShowAndListen());
    MainForm->DirBox->SetFocus();
    QCoreApplication::processEvents();
    const struct {
        Qt::Key key;
        const char* folder;
    } moves[] = {{Qt::Key_Down, "C:\\Sounds\\Loops"}, {Qt::Key_Up, "C:\\Sounds"}, {Qt::Key_Up, "C:\\"}};
    for (const auto& move : moves) {
        const std::vector<Announcement> seen = AnnouncedAfter(move.key);
        ASSERT_EQ(MainForm->DirBox->CurrentFolder(), move.folder);
        ASSERT_FALSE(seen.empty()) << move.folder;
        QAccessibleInterface* entry = QAccessible::accessibleInterface(seen.back().id);
        ASSERT_NE(entry, nullptr) << move.folder << ": the announced entry is gone";
        const int current = MainForm->DirBox->ItemIndex();
        EXPECT_EQ(entry->text(QAccessible::Name).toStdString(), MainForm->DirBox->Items()[current]);
        EXPECT_EQ(entry->role(), QAccessible::ListItem);
        EXPECT_TRUE(entry->state().focused) << move.folder;
    }
}
