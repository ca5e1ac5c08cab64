// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TReader.h"

#include "platform/forms/Exception.h"
#include "platform/forms/TEdit.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TLabel.h"
#include "platform/forms/TPublished.h"

#include <gtest/gtest.h>

using namespace plat;

namespace
{

const TFormDefinition* definitionToLoad = nullptr;

// A window built from whichever definition the test hands it, with one published handler.
class TDefinedForm : public TForm
{
public:
    explicit TDefinedForm(TComponent* owner) : TForm(owner) { LoadDefinition(*definitionToLoad); }

    void EditChange(TObject*) {}

    TMethodAddress MethodAddress(const std::string& name) override { return Table().Find(*this, name); }

private:
    static const TPublished<TDefinedForm>& Table()
    {
        static const TPublished<TDefinedForm> table{{}, {PUBLISHED_METHOD(TDefinedForm, EditChange)}};
        return table;
    }
};

// The message a definition's creation fails with; "" when it succeeds.
std::string CreationError(const TFormDefinition& definition)
{
    definitionToLoad = &definition;
    try {
        delete new TDefinedForm(nullptr);
    } catch (const Exception& e) {
        return e.Message();
    }
    return "";
}

} // namespace

// A definition is part of the program: a name in it that nothing answers to fails the window's
// creation with a message that says which.
TEST(TReaderTest, ANameInTheDefinitionThatNothingAnswersToFailsTheCreation)
{
    const struct {
        const char* fault;
        TFormDefinition definition;
        std::string message;
    } cases[] = {
        {"a definition without fault",
         {{}, {{"Edit", &Make<TEdit>, {{"OnChange", TIdent{"EditChange"}}}}}},
         ""},
        {"handler missing from the published table",
         {{}, {{"Edit", &Make<TEdit>, {{"OnChange", TIdent{"EditChanged"}}}}}},
         "Invalid property value: no notify method EditChanged"},
        {"property the class does not have",
         {{}, {{"Edit", &Make<TEdit>, {{"Caption", std::string("x")}}}}},
         "Error reading Edit.Caption: Property does not exist"},
        {"link to a component the window does not hold",
         {{}, {{"Label", &Make<TLabel>, {{"FocusControl", TIdent{"Edit"}}}}}},
         "Invalid property value: no component named Edit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(CreationError(c.definition), c.message);
    }
}
