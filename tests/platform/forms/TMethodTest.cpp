// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/TMethod.h"

#include "platform/forms/DisplayText.h"
#include "platform/forms/ScaleRule.h"

#include <gtest/gtest.h>

using namespace plat;

namespace
{

struct Handlers {
    std::vector<std::string> calls;
    void Change(TObject*) { calls.push_back("Change"); }
    void Other(TObject*) { calls.push_back("Other"); }
    void Key(TObject*, char& key) { key = 0; }
};

} // namespace

// A handler taken off an event and put back is recognisably the same binding.
TEST(TMethod, BindingsCompareByObjectAndMethod)
{
    Handlers a, b;
    const TNotifyEvent change(&a, &Handlers::Change);
    EXPECT_EQ(change, TNotifyEvent(&a, &Handlers::Change));
    EXPECT_NE(change, TNotifyEvent(&a, &Handlers::Other));
    EXPECT_NE(change, TNotifyEvent(&b, &Handlers::Change));
    EXPECT_NE(change, TNotifyEvent());
    EXPECT_EQ(TNotifyEvent(), TNotifyEvent());

    TNotifyEvent slot = change;
    slot = {};
    EXPECT_FALSE(slot);
    slot(nullptr); // an empty event does nothing
    slot = change;
    slot(nullptr);
    EXPECT_EQ(a.calls, std::vector<std::string>{"Change"});

    char key = 'x';
    TKeyPressEvent(&a, &Handlers::Key)(nullptr, key);
    EXPECT_EQ(key, 0) << "the key travels by reference";
}

TEST(MulDiv, RoundsHalvesAwayFromZero)
{
    const struct {
        int number, numerator, denominator, result;
    } cases[] = {{-11, 120, 96, -14}, {11, 120, 96, 14}, {441, 16, 13, 543}, {8, 16, 13, 10}, {5, 1, 2, 3},
                 {-5, 1, 2, -3},      {7, 13, 13, 7},    {1, 1, 0, -1},      {0, 5, 7, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << "*" << c.numerator << "/" << c.denominator;
    }
}

TEST(DisplayText, RoundTripsEveryByteString)
{
    const std::string cases[] = {"",
                                 "C:\\Sounds",
                                 "caf\xc3\xa9",
                                 "Kl\xe4nge",
                                 "\xff\xfe",
                                 "\xc3",
                                 "\xed\xa0\x80",
                                 "\xf0\x9f\x8e\xb5 note",
                                 std::string("nul\0inside", 10)};
    for (const auto& text : cases)
        EXPECT_EQ(FromDisplay(ToDisplay(text)), text);
    EXPECT_EQ(ToDisplay("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(ToDisplay("Kl\xe4nge"), QString::fromUtf16(u"Kl\xdce4nge")); // a stray byte as U+DC00 + byte
    EXPECT_EQ(FromDisplay(QString::fromUtf8("\xf0\x9f\x8e\xb5")), "\xf0\x9f\x8e\xb5");
}
