// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/TonkaroMain.h"
#include "platform/forms/Contrast.h"
#include "platform/forms/ScaleRule.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TScreen.h"

#include <QComboBox>
#include <QFontInfo>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

using namespace plat;
using namespace browse;

namespace
{

// Builds a fresh main window for each test through the global MainForm pointer. The tests read
// their expected pixel values at 96 dpi, and the widget objects they fetch belong to the form, so
// they are gone once TearDown has run.
class TMainFormTest : public ::testing::Test
{
protected:
    void SetUp() override { Application->CreateForm(MainForm); }
    void TearDown() override
    {
        delete MainForm;
        MainForm = nullptr;
        // The resolution belongs to Screen, which outlives the form. Left at another value it
        // would change the sizes of the next form created, and the fixed numbers in these tests
        // would no longer hold.
        Screen->SetPixelsPerInch(96);
    }
};

// Reads the control's own properties and not its widget's geometry, so a test can check the two
// against each other.
QRect DesignedRect(const TControl& control)
{
    return QRect(control.Left(), control.Top(), control.Width(), control.Height());
}

} // namespace

TEST_F(TMainFormTest, WindowIsAFixedSizeTitledWindowWithMinimiseAndCloseOnly)
{
    QWidget* window = MainForm->Widget();
    EXPECT_EQ(window->windowTitle(), "Tonkaro");
    EXPECT_EQ(window->size(), QSize(441, 300));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(window->minimumSize(), QSize(441, 300));
    EXPECT_EQ(window->maximumSize(), QSize(441, 300));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);
    // Qt sets WA_Moved once a window has been given an explicit position.
    EXPECT_FALSE(window->testAttribute(Qt::WA_Moved)) << "the window system chooses the position";
    EXPECT_EQ(MainForm->Position(), TPosition::poDefaultPosOnly);
    EXPECT_TRUE(MainForm->KeyPreview());
    EXPECT_EQ(window->palette().color(QPalette::Window), ToQColor(clBtnFace));
}

TEST_F(TMainFormTest, ControlsStandWhereTheDefinitionPutsThem)
{
    const struct {
        TControl* control;
        QRect rect;
    } table[] = {
        {MainForm->PathEdit, {48, 8, 385, 25}},
        {MainForm->DirBox, {8, 64, 177, 228}},
        {MainForm->DriveBox, {8, 40, 177, 19}},
        {MainForm->FileList, {192, 40, 241, 252}},
    };
    for (const auto& row : table) {
        EXPECT_EQ(DesignedRect(*row.control), row.rect) << row.control->Name();
        // The properties and the Qt widget must agree: a control that stored its bounds without
        // passing them on would fail here only.
        EXPECT_EQ(row.control->Widget()->geometry(), row.rect) << row.control->Name();
        EXPECT_EQ(row.control->Owner(), MainForm);
    }
    // The label sizes itself to "Folder:" from where the definition puts it.
    EXPECT_EQ(MainForm->PathLbl->Caption(), "Folder:");
    EXPECT_EQ(MainForm->PathLbl->Widget()->pos(), QPoint(8, 12));
    EXPECT_EQ(MainForm->PathLbl->Height(), 13);
    // The label starts at 8 and the path field at 48, so the caption may be at most 40 pixels wide
    // before it runs into the field.
    EXPECT_LE(MainForm->PathLbl->Left() + MainForm->PathLbl->Width(), MainForm->PathEdit->Left());
}

TEST_F(TMainFormTest, FontsAreElevenPixelDejaVuWithTheFileListAlwaysBlack)
{
    EXPECT_EQ(MainForm->Font().Name(), "MS Sans Serif");
    EXPECT_EQ(MainForm->Font().Height(), -11);
    EXPECT_EQ(MainForm->Font().TextHeight(), 13) << "so nothing scales at 96 dpi";
    // QFontInfo tells the font Qt really draws with, whereas Font().Name() above still gives the
    // name that was asked for. The negative Height of -11 shows up here as a pixel size of 11.
    const QFontInfo shown(MainForm->PathEdit->Widget()->font());
    EXPECT_EQ(shown.family(), "DejaVu Sans");
    EXPECT_EQ(shown.pixelSize(), 11);

    // The file list has a font of its own, so its colour stays clBlack, while the folder list
    // follows the window's font and its clWindowText.
    EXPECT_FALSE(MainForm->FileList->ParentFont());
    EXPECT_EQ(MainForm->FileList->Font().Color(), clBlack);
    EXPECT_EQ(MainForm->FileList->Widget()->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_TRUE(MainForm->DirBox->ParentFont());
    EXPECT_EQ(MainForm->DirBox->Font().Color(), clWindowText);
    EXPECT_EQ(MainForm->FileList->ItemHeight(), 16);
    EXPECT_EQ(MainForm->DirBox->ItemHeight(), 16);
}

TEST_F(TMainFormTest, SettingsLinksAndEventBindingsAreInPlace)
{
    EXPECT_FALSE(MainForm->PathEdit->AutoSelect());
    EXPECT_FALSE(MainForm->PathEdit->AutoSize());
    // The links run from drive selector to folder list to file list, and the file list also points
    // back to the folder list.
    EXPECT_EQ(MainForm->DriveBox->DirList(), MainForm->DirBox);
    EXPECT_EQ(MainForm->DirBox->FileList(), MainForm->FileList);
    EXPECT_EQ(MainForm->FileList->DirList(), MainForm->DirBox);
    EXPECT_EQ(MainForm->FileList->Mask(), "*.wav");
    EXPECT_EQ(MainForm->FileList->FileType(), (TFileType{TFileAttr::ftReadOnly, TFileAttr::ftHidden,
                                                         TFileAttr::ftArchive, TFileAttr::ftNormal}));

    // An event equals another when it holds the same object and the same method, so these lines
    // check both halves of each binding.
    EXPECT_EQ(MainForm->OnCreate, TNotifyEvent(MainForm, &TMainForm::FormCreate));
    EXPECT_EQ(MainForm->OnKeyPress, TKeyPressEvent(MainForm, &TMainForm::FormKeyPress));
    EXPECT_EQ(MainForm->PathEdit->OnChange, TNotifyEvent(MainForm, &TMainForm::PathEditChange));
    EXPECT_EQ(MainForm->DirBox->OnChange, TNotifyEvent(MainForm, &TMainForm::DirBoxChange));
    EXPECT_EQ(MainForm->DirBox->OnClick, TNotifyEvent(MainForm, &TMainForm::DirBoxClick));
    EXPECT_EQ(MainForm->FileList->OnClick, TNotifyEvent(MainForm, &TMainForm::FileListClick));
    EXPECT_FALSE(MainForm->DriveBox->OnClick);
    EXPECT_FALSE(MainForm->DriveBox->OnChange);
    EXPECT_FALSE(MainForm->FileList->OnDblClick);
    EXPECT_FALSE(MainForm->DirBox->OnDblClick);
}

TEST_F(TMainFormTest, StartsWithCDriveRootAndTheCaretAfterIt)
{
    EXPECT_EQ(MainForm->PathEdit->Text(), "C:\\");
    // Asked before Widget() is called below, so the test's own access cannot be what created the
    // handle.
    EXPECT_TRUE(MainForm->PathEdit->HandleAllocated()) << "placing the caret created it";
    // The text is three characters long, so position 3 is the end of it.
    EXPECT_EQ(MainForm->PathEdit->SelStart(), 3);
    EXPECT_EQ(MainForm->PathEdit->SelLength(), 0);
    EXPECT_EQ(static_cast<QLineEdit*>(MainForm->PathEdit->Widget())->text(), "C:\\")
        << "[path] is never shown";
}

TEST_F(TMainFormTest, TabGoesPathDriveFolderFileAndFirstActivationFocusesThePath)
{
    const auto stops = MainForm->TabStops();
    const std::vector<TWinControl*> expected{MainForm->PathEdit, MainForm->DriveBox, MainForm->DirBox,
                                             MainForm->FileList};
    EXPECT_EQ(stops, expected);

    MainForm->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm->Widget()));
    EXPECT_TRUE(MainForm->PathEdit->Focused());
    EXPECT_EQ(MainForm->PathEdit->SelLength(), 0);
    // The path field already has the focus, so the first Tab leads to the drive selector and the
    // fourth comes back round to the path field.
    const std::vector<TWinControl*> cycle{MainForm->DriveBox, MainForm->DirBox, MainForm->FileList,
                                          MainForm->PathEdit};
    for (TWinControl* next : cycle) {
        // The focused widget is looked up again for each key, since the previous Tab moved the
        // focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(next->Focused()) << next->Name();
    }
    // A QLineEdit left to itself selects its whole text when Tab brings the focus in.
    EXPECT_EQ(MainForm->PathEdit->SelLength(), 0) << "tabbing in does not select";
    EXPECT_EQ(MainForm->PathEdit->SelStart(), 3);
}

TEST_F(TMainFormTest, AMaximisedWindowIsRestoredToItsFixedSize)
{
    QWidget* window = MainForm->Widget();
    MainForm->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->setWindowState(Qt::WindowMaximized); // as a window system may do, whatever the window asks
    // The restore may need several trips through the event loop, so state and size are each polled
    // for up to 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(window->windowState() & Qt::WindowMaximized); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == QSize(441, 300); }, 5000));
    EXPECT_TRUE(MainForm->Showing());
}

// The file names stay black. On the default palette every list has the system's window colour as
// background; on a dark one, black cannot be read on that, so the file list alone gets a lighter one.
TEST(TMainFormColoursTest, FileNamesStayReadableWhateverThePalette)
{
    // The palette is shared by the whole application, so the one found here is kept and put back
    // after the loop.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Base, QColor("#3d3d3d"));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Window, QColor("#222020"));
    const struct {
        const char* name;
        QPalette palette;
        bool listKeepsTheWindowColour;
    } cases[] = {{"light", light, true}, {"dark", dark, false}};
    for (const auto& c : cases) {
        // Set before the form is created, so that the controls are built under the palette being
        // tested.
        QApplication::setPalette(c.palette);
        Application->CreateForm(MainForm);
        // This is the Base role, the background of lists and fields, and not QPalette::Window.
        const QColor window = c.palette.color(QPalette::Base);
        const QPalette files = MainForm->FileList->Widget()->palette();
        EXPECT_EQ(files.color(QPalette::Text), QColor(Qt::black)) << c.name;
        // Compares two truth values: the light case fails if the background was changed, the dark
        // case if it was not.
        EXPECT_EQ(files.color(QPalette::Base) == window, c.listKeepsTheWindowColour) << c.name;
        EXPECT_GE(ContrastRatio(Qt::black, files.color(QPalette::Base)), ReadableContrast) << c.name;
        EXPECT_EQ(MainForm->DirBox->Widget()->palette().color(QPalette::Base), window) << c.name;
        EXPECT_EQ(MainForm->PathEdit->Widget()->palette().color(QPalette::Base), window) << c.name;
        delete MainForm;
        MainForm = nullptr;
    }
    QApplication::setPalette(light);
}

// A screen of 120 dpi: the window's font follows the resolution, and the client area, every
// control and the file list's own font grow by the measured text height / 13.
TEST(TMainFormScalingTest, GrowsWithTheMeasuredTextHeightAt120Dpi)
{
    // Must come before CreateForm, since the form takes its scale while it is being created.
    Screen->SetPixelsPerInch(120);
    Application->CreateForm(MainForm);
    // The text height depends on the font as rendered, so it is measured and the expected sizes
    // are derived from it. With a height of 16, for example, the width 441 becomes 441 * 16 / 13 =
    // 542.8, rounded to 543.
    const int measured = MainForm->Font().TextHeight();
    const auto scaled = [&](int edge) { return MulDiv(edge, measured, 13); };
    // 11 * 120 / 96 = 13.75, rounded to 14.
    EXPECT_EQ(MainForm->Font().Height(), -14);
    // With a height of 13 the ratio would be 1, and the size checks below would pass without any
    // scaling.
    EXPECT_GT(measured, 13);
    EXPECT_EQ(MainForm->ClientWidth(), scaled(441));
    EXPECT_EQ(MainForm->ClientHeight(), scaled(300));
    EXPECT_EQ(MainForm->Widget()->size(), QSize(scaled(441), scaled(300)));
    // The edges are scaled and the size is their difference, so rounding cannot pull apart
    // controls that share an edge. With a text height of 16 the left edge 192 becomes 236 and the
    // right edge 433 becomes 533, giving a width of 297.
    EXPECT_EQ(DesignedRect(*MainForm->FileList),
              QRect(scaled(192), scaled(40), scaled(192 + 241) - scaled(192), scaled(40 + 252) - scaled(40)));
    // The file list's font: -11 px is 7 pt at 120 dpi (6.6 rounded), times the ratio, rounded.
    EXPECT_EQ(MainForm->FileList->Font().Size(), MulDiv(7, measured, 13));
    EXPECT_EQ(MainForm->FileList->ItemHeight(), MainForm->FileList->Font().TextHeight());
    // The folder list's rows have a floor of 16 pixels, which is why they are 16 high at 96 dpi
    // although the text there needs 13.
    EXPECT_EQ(MainForm->DirBox->ItemHeight(), std::max(16, MainForm->DirBox->Font().TextHeight()));
    // No fixture cleans up here. The checks above are EXPECTs, which let the test run on after a
    // failure, so the form is still deleted and the resolution restored.
    delete MainForm;
    MainForm = nullptr;
    Screen->SetPixelsPerInch(96);
}
