// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace plat;

// Covers how a message gets its closing full stop and how the modal box behaves while it is open.
// ShowErrorBox does not return until the box is closed, so a zero-delay timer set up beforehand
// inspects and closes it from inside the box's own event loop. The values it stores are checked
// after the call returns.
TEST(ErrorBoxTest, TextAppendsAFullStopOnlyAfterCharactersAboveIt)
{
    // The last byte decides: ')' (41), '!' (33) and a space (32) lie below '.' (46) and add
    // nothing, while '1' (49) does.
    const struct {
        std::string message;
        std::string shown;
    } cases[] = {
        {"File not found", "File not found."},
        {"I/O error 21", "I/O error 21."},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"List index out of bounds (-1)", "List index out of bounds (-1)"},
        {"trailing space ", "trailing space "},
        {"ends in slash/", "ends in slash/."}, // '/' is 47, just above '.'
        {"ends in minus-", "ends in minus-"},  // '-' is 45, just below
        {"", ""},
        {"caf\xc3\xa9", "caf\xc3\xa9."}, // a byte above 127 counts as above '.'
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}

// The real box: stop icon, one OK, the caption, application modal; the window that was active
// before is active again after OK.
TEST(ErrorBoxTest, IsAModalStopBoxWithOneOkButton)
{
    QWidget owner;
    owner.show();
    QApplication::setActiveWindow(&owner);
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    Qt::WindowModality modality = Qt::NonModal;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = int(box->buttons().size());
        modality = box->windowModality();
        // Clicking ends the box's loop, so everything needed from the box is copied out before
        // this.
        box->button(QMessageBox::Ok)->click();
    });
    ShowErrorBox("Tonkaro", "File not found.");
    EXPECT_EQ(title, "Tonkaro");
    EXPECT_EQ(text, "File not found.");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeWindow(), &owner);
}

TEST(ErrorBoxTest, ReleasesTheMouseCaptureFirst)
{
    QWidget owner;
    owner.show();
    owner.grabMouse();
    // Starts as the owner so that the final check also fails if the timer never ran.
    QWidget* grabberDuringBox = &owner;
    QTimer::singleShot(0, [&] {
        grabberDuringBox = QWidget::mouseGrabber();
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    ShowErrorBox("Tonkaro", "x.");
    EXPECT_NE(grabberDuringBox, &owner);
}
