// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TForm.h"

#include "platform/forms/EInOutError.h"
#include "platform/forms/ScaleRule.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TEdit.h"
#include "platform/forms/TLabel.h"
#include "platform/forms/TPublished.h"
#include "platform/forms/TReader.h"
#include "platform/forms/TScreen.h"
#include "support/ReportCapture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace plat;

namespace
{

// Checks a form built from a definition, from creation and scaling through focus and key preview
// to closing. The form's constructor loads a static definition, and a published table turns the
// names in it into fields and handlers. Probe controls write each step of their loading into this
// journal, so a test can compare the order of events as text. The journal, the form pointer and
// the creation hook are shared by the whole file, so the fixture resets them around each test.
// Whatever a test wants to influence during creation must be set before CreateForm, because
// OnCreate has already run when that call returns.
std::vector<std::string> journal;

// A control that writes what happens to it into the journal.
class TProbe : public TWinControl
{
public:
    // The entry has no name because the constructor receives only an owner; by the first property
    // the name is known, as "set First.Left" shows.
    explicit TProbe(TComponent* owner) : TWinControl(owner)
    {
        SetWidget(new QWidget);
        journal.push_back("create");
    }

    // Filled by the callback in ReadProperty; a target that is not a TProbe leaves it null through
    // the dynamic_cast.
    TProbe* Link = nullptr;

    bool ReadProperty(const std::string& name, const TValue& value, TReader& reader) override
    {
        // Link gets no "set" entry. First names Second before Second exists, so the reader is
        // given a callback, and the "link" entry appears only once both controls are created.
        if (name == "Link") {
            reader.Reference(value, [this](TComponent* target) {
                Link = dynamic_cast<TProbe*>(target);
                journal.push_back("link " + Name() + "->" + target->Name());
            });
            return true;
        }
        // The " shown" suffix would make the expected journal differ if a property were set while
        // the control was visible.
        journal.push_back("set " + Name() + "." + name + (Widget()->isVisible() ? " shown" : ""));
        return TWinControl::ReadProperty(name, value, reader);
    }

    // Only the fact and moment of scaling are logged, ahead of the base class's work; the scaling
    // test checks the resulting bounds itself.
    void ChangeScale(int multiplier, int divider) override
    {
        journal.push_back("scale " + Name());
        TWinControl::ChangeScale(multiplier, divider);
    }

    void Loaded() override
    {
        journal.push_back("loaded " + Name());
        TWinControl::Loaded();
    }
};

// Declared ahead because the pointer and the hook below need the name before the class is defined.
class TProbeForm;
TProbeForm* ProbeForm = nullptr;
bool referenceFilledBeforeConstruction = false;
// Run by FormCreate when set, which lets a test act or throw inside OnCreate.
std::function<void(TProbeForm&)> onCreate;

class TProbeForm : public TForm
{
public:
    explicit TProbeForm(TComponent* owner) : TForm(owner)
    {
        // Must be evaluated in the constructor: it is true only if CreateForm stored the pointer
        // before construction.
        referenceFilledBeforeConstruction = (ProbeForm == this);
        LoadDefinition(Definition());
    }

    TProbe* First = nullptr;
    TProbe* Second = nullptr;
    TEdit* Edit = nullptr;
    std::vector<char> previewed;

    void FormCreate(TObject*)
    {
        journal.push_back(std::string("OnCreate") + (Widget()->isVisible() ? " shown" : " hidden"));
        if (onCreate)
            onCreate(*this);
    }
    void FormKeyPress(TObject*, char& key)
    {
        // Records the character as typed, before it is changed: x is swallowed, u becomes U, and !
        // makes the handler fail.
        previewed.push_back(key);
        if (key == 'x')
            key = 0;
        else if (key == 'u')
            key = 'U';
        else if (key == '!')
            throw Exception("preview failed");
    }

    TMethodAddress MethodAddress(const std::string& name) override { return Table().Find(*this, name); }
    bool SetPublishedField(const std::string& name, TComponent* component) override
    {
        return Table().SetField(*this, name, component);
    }

    // First links forward to Second, and the TabOrder values 2, 1, 0 run against the creation
    // order, so neither result can come from creation order by accident. PixelsPerInch 96 and
    // TextHeight 13 are the design values that scaling is measured against.
    static const TFormDefinition& Definition()
    {
        static const TFormDefinition definition{
            {{"Caption", std::string("Probe")},
             {"ClientWidth", 200},
             {"ClientHeight", 100},
             {"BorderStyle", TIdent{"bsSingle"}},
             {"KeyPreview", true},
             {"OnCreate", TIdent{"FormCreate"}},
             {"OnKeyPress", TIdent{"FormKeyPress"}},
             {"PixelsPerInch", 96},
             {"TextHeight", 13}},
            {{"First",
              &Make<TProbe>,
              {{"Left", 10},
               {"Top", 20},
               {"Width", 30},
               {"Height", 40},
               {"Link", TIdent{"Second"}},
               {"TabOrder", 2}}},
             {"Second", &Make<TProbe>, {{"Left", 1}, {"TabOrder", 1}}},
             {"Edit",
              &Make<TEdit>,
              {{"Left", 50}, {"Width", 100}, {"Text", std::string("stored")}, {"TabOrder", 0}}},
             {"Label", &Make<TLabel>, {{"Caption", std::string("Label:")}}}}};
        return definition;
    }

    // Label is in the definition but has no entry here, and the form still loads: a component
    // needs no published field.
    static const TPublished<TProbeForm>& Table()
    {
        static const TPublished<TProbeForm> table{
            {PUBLISHED_FIELD(TProbeForm, First), PUBLISHED_FIELD(TProbeForm, Second),
             PUBLISHED_FIELD(TProbeForm, Edit)},
            {PUBLISHED_METHOD(TProbeForm, FormCreate), PUBLISHED_METHOD(TProbeForm, FormKeyPress)}};
        return table;
    }
};

class TFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        journal.clear();
        onCreate = nullptr;
        // This equals the definition's PixelsPerInch, so a form is not scaled unless the test sets
        // another value before creating it.
        Screen->SetPixelsPerInch(96);
    }
    void TearDown() override
    {
        // Deleting null is harmless if no form was made, and the reset below keeps the next
        // TearDown from deleting the same form twice. The report capture outlives this step, as
        // members are destroyed after TearDown.
        delete ProbeForm;
        ProbeForm = nullptr;
        onCreate = nullptr;
        Screen->SetPixelsPerInch(96);
    }
    ReportCapture reports;
};

} // namespace

TEST_F(TFormTest, ReferenceIsFilledBeforeConstructionBegins)
{
    Application->CreateForm(ProbeForm);
    EXPECT_TRUE(referenceFilledBeforeConstruction);
    ASSERT_NE(ProbeForm, nullptr);
    EXPECT_EQ(Application->MainForm(), ProbeForm);
}

TEST_F(TFormTest, BuildsControlsHiddenInOrderThenLinksThenLoadedThenOnCreateOnce)
{
    Application->CreateForm(ProbeForm);
    // Only probes write entries, so Edit and Label do not appear. All properties come first, then
    // the link, then Loaded for each probe, and OnCreate last.
    const std::vector<std::string> expected{"create",
                                            "set First.Left",
                                            "set First.Top",
                                            "set First.Width",
                                            "set First.Height",
                                            "set First.TabOrder",
                                            "create",
                                            "set Second.Left",
                                            "set Second.TabOrder",
                                            "link First->Second",
                                            "loaded First",
                                            "loaded Second",
                                            "OnCreate hidden"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(ProbeForm->First->Link, ProbeForm->Second);
    EXPECT_EQ(ProbeForm->Edit->Text(), "stored");
    EXPECT_FALSE(ProbeForm->Showing());
}

TEST_F(TFormTest, ScalesBeforeLoadedOnAScreenOfAnotherResolution)
{
    // Set before CreateForm, because the scaling happens while the form is being created.
    Screen->SetPixelsPerInch(120);
    Application->CreateForm(ProbeForm);
    const auto at = [](const std::string& entry) {
        return std::find(journal.begin(), journal.end(), entry) - journal.begin();
    };
    EXPECT_LT(at("link First->Second"), at("scale First"));
    EXPECT_LT(at("scale Second"), at("loaded First"));
    EXPECT_LT(at("loaded Second"), at("OnCreate hidden"));

    // Font -11 at 120 dpi is -14 (13.75 rounded); its "0" measures 16 here against the designed 13.
    EXPECT_EQ(ProbeForm->Font().Height(), -14);
    // The text height depends on the font, so the expected bounds are computed from the measured
    // value. If it were 13, scaling would change nothing and the checks below would prove nothing.
    const int measured = ProbeForm->Font().TextHeight();
    ASSERT_NE(measured, 13);
    const auto scaled = [&](int edge) { return MulDiv(edge, measured, 13); };
    EXPECT_EQ(ProbeForm->ClientWidth(), scaled(200));
    EXPECT_EQ(ProbeForm->ClientHeight(), scaled(100));
    EXPECT_EQ(ProbeForm->First->Left(), scaled(10));
    EXPECT_EQ(ProbeForm->First->Top(), scaled(20));
    // Sizes are the difference of two scaled edges, so controls that touch in the design still
    // touch afterwards. With a measured height of 16, edges 10 and 40 become 12 and 49, giving a
    // width of 37.
    EXPECT_EQ(ProbeForm->First->Width(), scaled(10 + 30) - scaled(10));
    EXPECT_EQ(ProbeForm->First->Height(), scaled(20 + 40) - scaled(20));
    EXPECT_EQ(ProbeForm->First->Font().Height(), -14) << "a control on the window's font follows it";
}

TEST_F(TFormTest, NothingScalesOnTheDesignedScreen)
{
    Application->CreateForm(ProbeForm);
    // rfind with position 0 matches only at the start, so this counts entries beginning with
    // "scale".
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(), [](auto& e) { return e.rfind("scale", 0) == 0; }),
              0);
    EXPECT_EQ(ProbeForm->ClientWidth(), 200);
    EXPECT_EQ(ProbeForm->Widget()->size(), QSize(200, 100));
    // The bsSingle border makes the window fixed in size, which shows as equal minimum and
    // maximum.
    EXPECT_EQ(ProbeForm->Widget()->minimumSize(), ProbeForm->Widget()->maximumSize());
}

TEST_F(TFormTest, AnErrorEscapingOnCreateIsReportedAndConstructionCompletes)
{
    Application->SetTitle("Probe app");
    onCreate = [](TProbeForm& form) {
        // The text changes before the throw, so the test can see that work done before the error
        // is kept.
        form.Edit->SetText("before");
        throw EInOutError(2);
    };
    Application->CreateForm(ProbeForm);
    ASSERT_NE(ProbeForm, nullptr);
    ASSERT_EQ(reports.Reports.size(), 1u);
    EXPECT_EQ(reports.Reports[0].caption, "Probe app");
    EXPECT_EQ(reports.Reports[0].text, "File not found.");
    EXPECT_EQ(ProbeForm->Edit->Text(), "before") << "nothing is rolled back";
    EXPECT_EQ(Application->MainForm(), ProbeForm);
    ProbeForm->Show();
    EXPECT_TRUE(ProbeForm->Showing());
}

TEST_F(TFormTest, TabOrderFollowsTabOrderNotCreationOrderAndFirstActivationFocusesTheFirst)
{
    Application->CreateForm(ProbeForm);
    const auto stops = ProbeForm->TabStops();
    // The definition has four components, but the label is no tab stop.
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[0], ProbeForm->Edit);
    EXPECT_EQ(stops[1], ProbeForm->Second);
    EXPECT_EQ(stops[2], ProbeForm->First);

    ProbeForm->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ProbeForm->Widget()));
    EXPECT_TRUE(ProbeForm->Edit->Focused());
    // The key goes to whichever widget has the focus, so each step starts where the last one
    // ended. Tab wraps from First to Edit, and Backtab wraps the other way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(ProbeForm->Second->Focused());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(ProbeForm->First->Focused());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(ProbeForm->Edit->Focused());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(ProbeForm->First->Focused());
}

// Characters go to the form's OnKeyPress first; the control gets them unless Key became 0, and
// gets the character the handler made of it.
TEST_F(TFormTest, KeyPreviewSeesEachCharacterFirst)
{
    Application->CreateForm(ProbeForm);
    ProbeForm->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ProbeForm->Widget()));
    // Removes the "stored" text from the definition, so that only typed characters are compared.
    ProbeForm->Edit->SetText("");
    ProbeForm->Edit->SetFocus();
    QTest::keyClicks(ProbeForm->Edit->Widget(), "axu b");
    EXPECT_EQ(ProbeForm->previewed, (std::vector<char>{'a', 'x', 'u', ' ', 'b'}));
    // x became 0 and never arrived, u arrived as U, and the other characters passed unchanged.
    EXPECT_EQ(ProbeForm->Edit->Text(), "aU b");

    ProbeForm->previewed.clear();
    QTest::keyClick(ProbeForm->Edit->Widget(), Qt::Key_Return);
    QTest::keyClick(ProbeForm->Edit->Widget(), Qt::Key_Escape);
    QTest::keyClick(ProbeForm->Edit->Widget(), Qt::Key_Left);               // no character
    QTest::keyClick(ProbeForm->Edit->Widget(), Qt::Key_A, Qt::AltModifier); // no character
    EXPECT_EQ(ProbeForm->previewed, (std::vector<char>{13, 27})) << "Enter and Escape reach the form once";
}

TEST_F(TFormTest, AnErrorInTheKeyHandlerIsReportedAndTheKeyGoesNoFurther)
{
    Application->CreateForm(ProbeForm);
    ProbeForm->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ProbeForm->Widget()));
    ProbeForm->Edit->SetText("");
    ProbeForm->Edit->SetFocus();
    QTest::keyClicks(ProbeForm->Edit->Widget(), "a!b");
    EXPECT_EQ(reports.Texts(), std::vector<std::string>{"preview failed."});
    // The ! is lost with its error, while the b after it is handled normally.
    EXPECT_EQ(ProbeForm->Edit->Text(), "ab");
}

TEST_F(TFormTest, ClosingTheMainFormEndsTheLoopWithoutTouchingOtherWork)
{
    Application->CreateForm(ProbeForm);
    ProbeForm->Show();
    // Runs only once exec is processing events, so the close happens inside the loop it has to
    // end.
    QTimer::singleShot(0, [] { ProbeForm->Close(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); }); // a hang fails, never blocks
    // Closing the main form gives 0, whereas the timeout above would give 1.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(ProbeForm->Showing());
}
