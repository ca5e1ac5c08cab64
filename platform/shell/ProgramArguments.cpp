// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/shell/ProgramArguments.h"

#include <string_view>

namespace plat
{
namespace
{

// Splits argv at the first "--" into pointers for Qt and copied strings for the program, which
// Program() joins again once Qt has taken its options.
ProgramArguments::Request RequestOf(std::string_view argument)
{
    if (argument == "--help" || argument == "-h")
        return ProgramArguments::Request::Help;
    if (argument == "--version" || argument == "-v")
        return ProgramArguments::Request::Version;
    return ProgramArguments::Request::Run;
}

} // namespace

ProgramArguments::ProgramArguments(int argc, char** argv)
{
    int i = 0;
    // The name at index 0 is kept even if it reads "--". For `app -h -- -v`, Qt gets app and -h,
    // the request is Help, and -v is only stored.
    for (; i < argc && (i == 0 || std::string_view(argv[i]) != "--"); ++i) {
        qtArgv_.push_back(argv[i]);
        if (i > 0 && request_ == Request::Run)
            request_ = RequestOf(argv[i]);
    }
    qtArgc_ = static_cast<int>(qtArgv_.size());
    qtArgv_.push_back(nullptr);
    if (i < argc)
        afterOptions_.assign(argv + i + 1, argv + argc);
}

std::vector<std::string> ProgramArguments::Program() const
{
    // Counts by qtArgc_, which Qt lowers, because the vector's size still includes removed entries
    // and the final null.
    std::vector<std::string> arguments(qtArgv_.begin(), qtArgv_.begin() + qtArgc_);
    arguments.insert(arguments.end(), afterOptions_.begin(), afterOptions_.end());
    return arguments;
}

} // namespace plat
