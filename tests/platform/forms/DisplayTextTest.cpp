// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/DisplayText.h"

#include <gtest/gtest.h>

using namespace plat;

// Checks that a string of arbitrary bytes survives conversion to QString and back, valid UTF-8 or
// not. Bytes that form no valid sequence travel as single surrogates, so 0xE4 becomes U+DCE4.
TEST(DisplayTextTest, RoundTripsEveryByteString)
{
    // The explicit length of 10 keeps the embedded null and the text after it in the last case.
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
