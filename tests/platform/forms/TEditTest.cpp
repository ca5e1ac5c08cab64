// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TEdit.h"

#include "platform/forms/Exception.h"
#include "platform/forms/TForm.h"
#include "support/ReportCapture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace plat;

namespace
{

// A bare form holding one edit field and a second control to tab from.
class TEditTest : public ::testing::Test
{
protected:
    // Both fields name the form as their owner, and the fixture never deletes them itself. The
    // parent is set separately, before the bounds.
    TEditTest() : form(nullptr), edit(new TEdit(&form)), other(new TEdit(&form))
    {
        edit->SetParent(&form);
        other->SetParent(&form);
        edit->SetBounds(0, 0, 100, 25);
        other->SetBounds(0, 30, 100, 25);
        form.SetClientWidth(120);
        form.SetClientHeight(60);
        // Tab from other lands on edit and Backtab leads back, which the tabbing test depends on.
        QWidget::setTabOrder(other->Widget(), edit->Widget());
        edit->OnChange = TNotifyEvent([this](TObject* sender) {
            EXPECT_EQ(sender, edit);
            // The text is recorded before the throw below, so a failing handler still leaves its
            // entry in changes.
            changes.push_back(edit->Text());
            if (failOnChange)
                throw Exception("change failed");
        });
    }

    // Waits for activation because Qt gives keyboard focus only within an active window, and the
    // key tests need that focus.
    void ShowForm()
    {
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    }

    ReportCapture reports;
    TForm form;
    TEdit* edit;
    TEdit* other;
    std::vector<std::string> changes;
    bool failOnChange = false;
};

} // namespace

TEST_F(TEditTest, AssigningADifferentTextRaisesOnChangeOnceAndAnEqualTextNothing)
{
    // The comparison is exact: a change of case or a trailing space counts as a different text.
    // The running count after each step is 1, 1, 2, 3, 3, 4.
    const struct {
        const char* text;
        bool raises;
    } steps[] = {{"C:\\", true}, {"C:\\", false}, {"c:\\", true}, {"", true}, {"", false}, {"C:\\ ", true}};
    std::size_t expected = 0;
    for (const auto& step : steps) {
        edit->SetText(step.text);
        expected += step.raises ? 1 : 0;
        EXPECT_EQ(changes.size(), expected) << step.text;
        EXPECT_EQ(edit->Text(), step.text);
    }
}

TEST_F(TEditTest, BeforeTheNativeWindowExistsTheHandlersErrorTravelsOutOfTheAssignment)
{
    // Nothing has shown the form or placed a caret yet, so the assignment runs without a native
    // window.
    ASSERT_FALSE(edit->HandleAllocated());
    failOnChange = true;
    EXPECT_THROW(edit->SetText("C:\\"), Exception);
    EXPECT_EQ(edit->Text(), "C:\\") << "the field took the text before the handler ran";
    EXPECT_TRUE(reports.Reports.empty());
}

TEST_F(TEditTest, OnceTheNativeWindowExistsTheErrorIsReportedAndTheAssignmentReturns)
{
    edit->SetSelStart(0); // placing the caret creates the native window
    ASSERT_TRUE(edit->HandleAllocated());
    failOnChange = true;
    EXPECT_NO_THROW(edit->SetText("C:\\"));
    // The handler ran once and saw the new text, although it then failed.
    EXPECT_EQ(changes, std::vector<std::string>{"C:\\"});
    // The report ends in a full stop that the thrown message does not have.
    EXPECT_EQ(reports.Texts(), std::vector<std::string>{"change failed."});
}

TEST_F(TEditTest, ShowingTheFieldCreatesItsNativeWindow)
{
    EXPECT_FALSE(edit->HandleAllocated());
    ShowForm();
    EXPECT_TRUE(edit->HandleAllocated());
}

TEST_F(TEditTest, EveryUserEditRaisesOnChangeWithTheNewText)
{
    ShowForm();
    edit->SetText("ab");
    // The SetText above raised OnChange too; its entry is dropped so that only the key presses are
    // counted.
    changes.clear();
    edit->SetFocus();
    // With the caret behind "ab", C makes "abc" and the two Backspaces leave "ab" and then "a".
    edit->SetSelStart(2);
    QTest::keyClick(edit->Widget(), Qt::Key_C);
    QTest::keyClick(edit->Widget(), Qt::Key_Backspace);
    QTest::keyClick(edit->Widget(), Qt::Key_Backspace);
    EXPECT_EQ(changes, (std::vector<std::string>{"abc", "ab", "a"}));

    failOnChange = true;
    QTest::keyClick(edit->Widget(), Qt::Key_X);
    EXPECT_EQ(reports.Texts(), std::vector<std::string>{"change failed."});
    // The x stays in the field: a failing handler does not undo the user's edit.
    EXPECT_EQ(edit->Text(), "ax");
}

TEST_F(TEditTest, TabbingInWithoutAutoSelectKeepsTheCaretAndSelectsNothing)
{
    edit->SetAutoSelect(false);
    edit->SetText("C:\\Sounds");
    // The text is 9 bytes long, so this caret position must survive both the showing and the
    // tabbing in.
    edit->SetSelStart(edit->GetTextLen());
    ShowForm();
    other->SetFocus();
    QTest::keyClick(other->Widget(), Qt::Key_Tab);
    ASSERT_TRUE(edit->Focused());
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->SelStart(), 9);

    // The default (AutoSelect true) selects the whole text when tabbed into.
    edit->SetAutoSelect(true);
    // Focus has to leave the field first, because the selection is made on entry by Tab.
    QTest::keyClick(edit->Widget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(other->Widget(), Qt::Key_Tab);
    EXPECT_EQ(edit->SelLength(), 9);
}

TEST_F(TEditTest, CaretPlacementIsInBytesOfTheText)
{
    edit->SetText("C:\\caf\xc3\xa9"); // 8 bytes, 7 characters
    edit->SetSelStart(edit->GetTextLen());
    EXPECT_EQ(edit->GetTextLen(), 8);
    EXPECT_EQ(edit->SelStart(), 8);
    EXPECT_EQ(edit->SelLength(), 0);
    // The two bytes of the accented letter are one QString position, so Qt counts 7 where TEdit
    // counts 8.
    EXPECT_EQ(static_cast<QLineEdit*>(edit->Widget())->cursorPosition(), 7);
}

TEST_F(TEditTest, KeepsBytesThatAreNotUtf8ThroughTheWidget)
{
    // In UTF-8 the byte E4 must be followed by continuation bytes, and "n" is none, so this text
    // is not valid UTF-8.
    const std::string latin1 = "C:\\Kl\xe4nge";
    edit->SetText(latin1);
    ShowForm();
    edit->SetFocus();
    edit->SetSelStart(edit->GetTextLen());
    // Typing makes the widget produce the whole text anew, so the odd byte has to survive the way
    // into Qt's string and back.
    QTest::keyClick(edit->Widget(), Qt::Key_Backslash);
    EXPECT_EQ(edit->Text(), latin1 + "\\");
}
