// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

namespace plat
{

// The process's arguments, shared out between Qt and the program before anything else runs.
//
// "--" ends the options: every argument after it is the program's, word for word, and Qt never
// sees it. Before it, --help (-h) and --version (-v) ask for the usage or the version instead of
// the window (the first of them that comes counts), and Qt takes its own options (-style,
// -platform, -qwindowgeometry...) out of the arguments handed to it. The program's arguments are
// what Qt leaves there, followed by those after "--".
class ProgramArguments
{
public:
    enum class Request { Run, Help, Version };

    ProgramArguments(int argc, char** argv);

    Request Requested() const { return request_; }

    // The arguments for the QApplication, which takes its options out of them in place; they must
    // live as long as it does.
    int& QtArgc() { return qtArgc_; }
    char** QtArgv() { return qtArgv_.data(); }

    // The program's name and arguments, as Qt has left them by now.
    std::vector<std::string> Program() const;

private:
    Request request_ = Request::Run;
    std::vector<char*> qtArgv_; // null-terminated, as Qt writes a null after what it keeps
    int qtArgc_ = 0;
    std::vector<std::string> afterOptions_;
};

} // namespace plat
