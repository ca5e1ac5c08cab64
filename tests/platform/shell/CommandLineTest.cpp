// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/shell/CommandLine.h"

#include <gtest/gtest.h>

using namespace plat;

// Checks how a command line is split into items and how process arguments are read back. The table
// pairs a whole line with its expected item 1, and one parameterised test runs every pair. The
// remaining tests cover other item numbers, text containing a NUL, and arguments handed over as an
// array, which are already separate and are not split again.
struct SplitCase {
    const char* line;
    const char* first;
};

class CommandLineTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(CommandLineTest, FirstArgument)
{
    EXPECT_EQ(CommandLineItem(GetParam().line, 1), GetParam().first) << GetParam().line;
}

// The control character case is written as two literals because a hex escape takes in every hex
// digit that follows, and the "a" of "a.wav" is one.
INSTANTIATE_TEST_SUITE_P(
    Rules, CommandLineTest,
    ::testing::Values(
        SplitCase{"tonkaro.exe", ""},                       // no argument
        SplitCase{"tonkaro.exe   ", ""},                    // trailing separators
        SplitCase{"tonkaro.exe C:\\a.wav", "C:\\a.wav"},    // plain
        SplitCase{"tonkaro.exe\t\tC:\\a.wav", "C:\\a.wav"}, // tabs separate
        SplitCase{"tonkaro.exe\x01\x1f"
                  "a.wav",
                  "a.wav"},                                      // control characters separate
        SplitCase{"tonkaro.exe C:\\My Sounds\\a.wav", "C:\\My"}, // unquoted space splits
        SplitCase{"tonkaro.exe \"C:\\My Sounds\\a.wav\"", "C:\\My Sounds\\a.wav"},
        SplitCase{"tonkaro.exe C:\\\"My Sounds\"\\a.wav", "C:\\My Sounds\\a.wav"}, // touching stretches
        SplitCase{"tonkaro.exe \"\" C:\\a.wav", "C:\\a.wav"},            // empty quoted pair skipped
        SplitCase{"tonkaro.exe \"\"\"\" a.wav", "a.wav"},                // two empty pairs
        SplitCase{"tonkaro.exe \"C:\\dir\\\" a.wav", "C:\\dir\\"},       // backslash is no escape
        SplitCase{"tonkaro.exe \"unclosed stretch", "unclosed stretch"}, // quote runs to the end
        SplitCase{"tonkaro.exe a.wav b.wav c.wav", "a.wav"},             // more items ignored
        SplitCase{"tonkaro.exe \xe4\xf6.wav", "\xe4\xf6.wav"},           // high bytes are ordinary
        SplitCase{"\"C:\\Program Files\\tonkaro.exe\" a.wav", "a.wav"}));

TEST(CommandLineTest, ProgramIsItemZeroAndLaterItemsAreReachable)
{
    const std::string line = "\"C:\\Program Files\\tonkaro.exe\" one \"t w o\"";
    EXPECT_EQ(CommandLineItem(line, 0), "C:\\Program Files\\tonkaro.exe");
    EXPECT_EQ(CommandLineItem(line, 2), "t w o");
    // Asking past the last item yields an empty text, not an error.
    EXPECT_EQ(CommandLineItem(line, 3), "");
}

TEST(CommandLineTest, TextEndsAtNul)
{
    // The length is given explicitly, since a view made from the bare literal would stop at the
    // NUL by itself.
    EXPECT_EQ(CommandLineItem(std::string_view("prog a.wav\0b.wav", 16), 1), "a.wav");
    EXPECT_EQ(CommandLineItem(std::string_view("prog\0a.wav", 10), 1), "");
}

TEST(CommandLineTest, EachReadOfAProcessArgumentTakesItAnewAsAPathText)
{
    char program[] = "tonkaro";
    char relative[] = "Sounds/a b.wav";
    char* argv[] = {program, relative};
    plat::SetProcessArguments(2, argv);
    // The slash becomes a backslash, and the space does not split the argument.
    EXPECT_EQ(plat::ParamStr(1), "Sounds\\a b.wav");
    EXPECT_EQ(plat::ParamStr(2), "");
    // The array still holds the second argument; the smaller count alone makes ParamStr(1) empty.
    plat::SetProcessArguments(1, argv);
    EXPECT_EQ(plat::ParamStr(1), "");
}
