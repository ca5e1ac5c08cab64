// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/shell/ProgramArguments.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace plat;
using Request = ProgramArguments::Request;
using Words = std::vector<std::string>;

namespace
{

// A command line: the program's name, then the words given; argv points into it.
struct CommandLine {
    explicit CommandLine(const Words& given) : words(given)
    {
        words.insert(words.begin(), "tonkaro");
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
    }
    int argc() const { return int(words.size()); }

    Words words;
    std::vector<char*> argv;
};

// Takes these words out of Qt's share in place, the way the QApplication takes its options.
void TakeAsQtDoes(ProgramArguments& arguments, const Words& options)
{
    int& argc = arguments.QtArgc();
    char** argv = arguments.QtArgv();
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::find(options.begin(), options.end(), argv[i]) == options.end())
            argv[kept++] = argv[i];
    }
    argv[kept] = nullptr;
    argc = kept;
}

} // namespace

TEST(ProgramArgumentsTest, HelpAndVersionAreAskedForBeforeTheEndOfOptions)
{
    const std::pair<Words, Request> cases[] = {
        {{}, Request::Run},
        {{"--help"}, Request::Help},
        {{"-h"}, Request::Help},
        {{"--version"}, Request::Version},
        {{"-v"}, Request::Version},
        {{"a.wav", "--help"}, Request::Help},
        {{"-style", "fusion", "-v"}, Request::Version},
        {{"--version", "--help"}, Request::Version}, // the first counts
        {{"--helpful.wav", "-vh", "-", "--HELP"}, Request::Run},
        {{"--", "--help"}, Request::Run},
        {{"a.wav", "--", "-v"}, Request::Run},
    };
    for (const auto& [given, request] : cases) {
        SCOPED_TRACE(::testing::PrintToString(given));
        CommandLine line(given);
        EXPECT_EQ(ProgramArguments(line.argc(), line.argv.data()).Requested(), request);
    }
}

TEST(ProgramArgumentsTest, TheProgramHasWhatQtLeavesAndAllAfterTheEndOfOptions)
{
    const struct {
        Words given;
        Words handedToQt; // after the program's name
        Words takenByQt;
        Words program; // after the program's name
    } cases[] = {
        {{}, {}, {}, {}},
        // Qt's options, before and after the file, are read once Qt has taken them out.
        {{"-style", "fusion", "a.wav"}, {"-style", "fusion", "a.wav"}, {"-style", "fusion"}, {"a.wav"}},
        {{"a.wav", "-platform", "xcb"}, {"a.wav", "-platform", "xcb"}, {"-platform", "xcb"}, {"a.wav"}},
        // Qt never sees what follows "--", nor "--" itself.
        {{"--", "--help"}, {}, {}, {"--help"}},
        {{"--", "-v", "--"}, {}, {}, {"-v", "--"}},
        {{"a.wav", "--", "-style", "fusion"}, {"a.wav"}, {}, {"a.wav", "-style", "fusion"}},
        {{"-style", "fusion", "--", "-h"}, {"-style", "fusion"}, {"-style", "fusion"}, {"-h"}},
        // An empty first argument stays the first.
        {{"", "a.wav"}, {"", "a.wav"}, {}, {"", "a.wav"}},
        {{"-reverse", "", "a.wav"}, {"-reverse", "", "a.wav"}, {"-reverse"}, {"", "a.wav"}},
        {{"--", "", "a.wav"}, {}, {}, {"", "a.wav"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.given));
        CommandLine line(c.given);
        ProgramArguments arguments(line.argc(), line.argv.data());
        EXPECT_EQ(Words(arguments.QtArgv() + 1, arguments.QtArgv() + arguments.QtArgc()), c.handedToQt);
        EXPECT_EQ(arguments.QtArgv()[arguments.QtArgc()], nullptr);
        TakeAsQtDoes(arguments, c.takenByQt);
        EXPECT_EQ(arguments.Program(), CommandLine(c.program).words);
    }
}

TEST(ProgramArgumentsTest, NoArgumentsAtAllNotEvenTheProgramsName)
{
    char* argv[] = {nullptr};
    ProgramArguments arguments(0, argv);
    EXPECT_EQ(arguments.Requested(), Request::Run);
    EXPECT_EQ(arguments.QtArgc(), 0);
    EXPECT_EQ(arguments.QtArgv()[0], nullptr);
    EXPECT_TRUE(arguments.Program().empty());
}
