// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TCustomListBox.h"

#include "platform/forms/EStringListError.h"
#include "platform/forms/Exception.h"
#include "platform/forms/TCustomComboBox.h"
#include "platform/forms/TForm.h"
#include "support/ReportCapture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

using namespace plat;

namespace
{

// Puts a list and a combo box on one form. Their OnClick handlers record the ItemIndex found at
// the time of the event, so the two vectors show how many events came, in what order, and which
// entry was selected at each.
class TCustomListBoxTest : public ::testing::Test
{
protected:
    TCustomListBoxTest() : form(nullptr), list(new TCustomListBox(&form)), combo(new TCustomComboBox(&form))
    {
        list->SetParent(&form);
        combo->SetParent(&form);
        list->SetBounds(0, 30, 150, 200);
        combo->SetBounds(0, 0, 150, 22);
        form.SetClientWidth(160);
        form.SetClientHeight(240);
        list->Items().Assign({"alpha", "beta", "gamma", "delta"});
        combo->Items().Assign({"a: []", "c: [root]", "d: [data]"});
        list->OnClick = TNotifyEvent([this](TObject*) {
            clicks.push_back(list->ItemIndex());
            if (failOnClick)
                throw Exception("click failed");
        });
        combo->OnClick = TNotifyEvent([this](TObject*) { comboClicks.push_back(combo->ItemIndex()); });
    }

    // Needed before sending keys, since a widget has the keyboard focus only while its window is
    // active. A failed assertion here ends this helper, not the calling test.
    void ShowForm()
    {
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    }

    // The result is in viewport coordinates, which is why the tests send their mouse events to the
    // viewport and not to the view itself. Items() is a Qt model, so its index() can be passed to
    // the view.
    QPoint RowCentre(int row) const
    {
        auto* view = list->View();
        return view->visualRect(list->Items().index(row)).center();
    }

    ReportCapture reports;
    // Must stay declared ahead of list and combo: members are initialised in declaration order,
    // and both are constructed with this form.
    TForm form;
    TCustomListBox* list;
    TCustomComboBox* combo;
    std::vector<int> clicks;
    std::vector<int> comboClicks;
    // While set, each click on the list throws, but only after its index has been recorded.
    bool failOnClick = false;
};

} // namespace

TEST_F(TCustomListBoxTest, ItemsKeepTheirBytesAndCheckTheirIndex)
{
    TListItems& items = list->Items();
    items.Clear();
    items.Add("plain");
    items.Add("Kl\xe4nge.wav"); // not UTF-8
    // Inserting at 0 moves the others up: "plain" goes from 0 to 1 and the .wav name from 1 to 2.
    items.Insert(0, "first");
    EXPECT_EQ(items.Count(), 3);
    EXPECT_EQ(items[0], "first");
    EXPECT_EQ(items[2], "Kl\xe4nge.wav");
    EXPECT_EQ(items.IndexOf("plain"), 1);
    // The search is case-sensitive, and -1 means not found.
    EXPECT_EQ(items.IndexOf("PLAIN"), -1);
    // With three entries the valid range is 0 to 2, so these lie just below it, just past it and
    // far past it.
    const int bad[] = {-1, 3, 100};
    for (int index : bad) {
        try {
            (void)items[index];
            ADD_FAILURE() << index;
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
}

TEST_F(TCustomListBoxTest, SettingItemIndexFromTheProgramNeverRaisesOnClick)
{
    ShowForm();
    // Paired with the results below. The list has rows 0 to 3; -1 clears the selection, and 99
    // does the same instead of raising an error.
    const int indexes[] = {2, 0, -1, 3, 99};
    const int selected[] = {2, 0, -1, 3, -1};
    for (std::size_t i = 0; i < std::size(indexes); ++i) {
        list->SetItemIndex(indexes[i]);
        EXPECT_EQ(list->ItemIndex(), selected[i]) << indexes[i];
        // The combo box has only three entries, so 3 and 99 are replaced by -1 here.
        combo->SetItemIndex(indexes[i] > 2 ? -1 : indexes[i]);
    }
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(comboClicks.empty());
}

TEST_F(TCustomListBoxTest, EveryMouseClickOnAnEntryRaisesOnClickAlsoOnTheSelectedOne)
{
    ShowForm();
    QTest::mouseClick(list->View()->viewport(), Qt::LeftButton, {}, RowCentre(1));
    QTest::mouseClick(list->View()->viewport(), Qt::LeftButton, {}, RowCentre(1));
    QTest::mouseClick(list->View()->viewport(), Qt::LeftButton, {}, RowCentre(3));
    EXPECT_EQ(clicks, (std::vector<int>{1, 1, 3}));
    // Below the last entry: nothing is selected or raised.
    QTest::mouseClick(list->View()->viewport(), Qt::LeftButton, {}, QPoint(10, 190));
    EXPECT_EQ(clicks.size(), 3u);
    EXPECT_EQ(list->ItemIndex(), 3);
    // The right button selects nothing either.
    QTest::mouseClick(list->View()->viewport(), Qt::RightButton, {}, RowCentre(0));
    EXPECT_EQ(clicks.size(), 3u);
    EXPECT_EQ(list->ItemIndex(), 3);
}

// The base list starts no drag: a press held past the list's edge and back goes on selecting the
// entry under the pointer, as Qt's list view does.
TEST_F(TCustomListBoxTest, AHeldPressSelectsUnderThePointerAlsoAfterLeavingTheList)
{
    ShowForm();
    QWidget* viewport = list->View()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, RowCentre(0));
    QTest::mouseMove(viewport, RowCentre(2));
    QTest::mouseMove(viewport, QPoint(list->View()->width() + 10, RowCentre(2).y())); // right of the list
    QTest::mouseMove(viewport, RowCentre(3));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowCentre(3));
    // The press gives 0 and the moves give 2 and 3. Leaving to the right adds nothing, nor does
    // the release over row 3, which is selected by then.
    EXPECT_EQ(clicks, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(list->ItemIndex(), 3);
}

TEST_F(TCustomListBoxTest, ADoubleClickIsTwoClicksAndOneDoubleClick)
{
    ShowForm();
    int doubleClicks = 0;
    list->OnDblClick = TNotifyEvent([&](TObject*) { ++doubleClicks; });
    // As a widget gets it from the window system: press, release, double click (in place of the
    // second press), release.
    QWidget* viewport = list->View()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, RowCentre(2));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, RowCentre(2));
    // The double click also counts as a click, so row 2 is recorded twice.
    EXPECT_EQ(clicks, (std::vector<int>{2, 2}));
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(TCustomListBoxTest, FocusDoesNotMakeAnEntryCurrentAndSpaceDoesNotSelect)
{
    ShowForm();
    list->SetFocus();
    ASSERT_TRUE(list->Focused());
    // A Qt item view normally makes an entry current when it gains focus without one. No entry may
    // be current here, which leaves Space nothing to select.
    EXPECT_FALSE(list->View()->currentIndex().isValid());
    QTest::keyClick(list->View(), Qt::Key_Space);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(TCustomListBoxTest, KeyboardMovesRaiseOnClickForEachEntryReached)
{
    ShowForm();
    // Set from the program, so it records no click; the keys start from row 0.
    list->SetItemIndex(0);
    list->SetFocus();
    QTest::keyClick(list->View(), Qt::Key_Down);
    QTest::keyClick(list->View(), Qt::Key_Down);
    QTest::keyClick(list->View(), Qt::Key_End);
    QTest::keyClick(list->View(), Qt::Key_End); // already there: no change, no event
    QTest::keyClick(list->View(), Qt::Key_Home);
    QTest::keyClick(list->View(), Qt::Key_G); // jumps to the name
    // Down, Down and End give 1, 2 and 3, the second End nothing, Home 0, and G finds "gamma" at
    // 2.
    EXPECT_EQ(clicks, (std::vector<int>{1, 2, 3, 0, 2}));
}

TEST_F(TCustomListBoxTest, AnErrorInOnClickIsReportedAndTheSelectionStays)
{
    ShowForm();
    failOnClick = true;
    QTest::mouseClick(list->View()->viewport(), Qt::LeftButton, {}, RowCentre(2));
    // The exception ends as a report, with the full stop added, and does not undo the selection
    // made before OnClick ran.
    EXPECT_EQ(reports.Texts(), std::vector<std::string>{"click failed."});
    EXPECT_EQ(list->ItemIndex(), 2);
}

TEST_F(TCustomListBoxTest, AHundredThousandEntriesFillInOneStep)
{
    std::vector<std::string> names;
    for (int i = 0; i < 100000; ++i)
        names.push_back("file" + std::to_string(i) + ".wav");
    int resets = 0;
    // Counts how often the view is told to reload everything; replacing the whole content must
    // cost one reset, not one per entry.
    QObject::connect(&list->Items(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    list->Items().Assign(names);
    EXPECT_EQ(list->Items().Count(), 100000);
    EXPECT_EQ(list->Items()[99999], "file99999.wav");
    EXPECT_EQ(resets, 1);
    // The 1000 additions up to EndUpdate are gathered into a single reset, which takes the count
    // from 1 to 2.
    list->Items().BeginUpdate();
    for (int i = 0; i < 1000; ++i)
        list->Items().Add("more");
    list->Items().EndUpdate();
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(list->Items().Count(), 101000);
}

TEST_F(TCustomListBoxTest, ComboSpaceDoesNotOpenAndArrowKeysRaiseOnClick)
{
    ShowForm();
    combo->SetItemIndex(1);
    combo->SetFocus();
    // A Qt combo box normally opens its list on Space; this control must stay closed.
    QTest::keyClick(combo->Widget(), Qt::Key_Space);
    EXPECT_FALSE(combo->DroppedDown());
    QTest::keyClick(combo->Widget(), Qt::Key_Down);
    QTest::keyClick(combo->Widget(), Qt::Key_Up);
    // From entry 1, Down reaches 2 and Up returns to 1. Setting entry 1 from the program recorded
    // nothing.
    EXPECT_EQ(comboClicks, (std::vector<int>{2, 1}));
    EXPECT_EQ(combo->Text(), "c: [root]");
}

TEST_F(TCustomListBoxTest, ComboOpensWithF4AndItsOpenListStillRoutesKeysThroughTheControl)
{
    ShowForm();
    std::vector<char> typed;
    combo->OnKeyPress = TKeyPressEvent([&](TObject*, char& key) { typed.push_back(key); });
    combo->SetFocus();
    EXPECT_FALSE(combo->DroppedDown());
    QTest::keyClick(combo->Widget(), Qt::Key_F4);
    ASSERT_TRUE(combo->DroppedDown());
    // Sent to the open list's view and not to the combo box, yet it must still reach the control's
    // OnKeyPress.
    QTest::keyClick(combo->Combo()->view(), Qt::Key_Escape);
    EXPECT_FALSE(combo->DroppedDown());
    // Escape arrives as character 27; F4 stands for no character, so it leaves no entry.
    EXPECT_EQ(typed, std::vector<char>{27});
}
