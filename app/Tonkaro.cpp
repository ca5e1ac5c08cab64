// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Tonkaro.h"

#include "app/TonkaroMain.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/WaitScreen.h"
#include "platform/shell/CommandLine.h"
#include "platform/shell/ProgramArguments.h"
#include "platform/system/FileSystemWait.h"

#include <QtGlobal>
#include <cstdio>

using namespace plat;

namespace
{

const char Usage[] = "Usage: tonkaro [FILE]\n"
                     "Browse folders and hear wave files the moment you select them. FILE is shown,\n"
                     "selected and played.\n"
                     "\n"
                     "  click a file or move to it with the arrow keys   play it\n"
                     "  Enter or Space                                   play it again\n"
                     "  Escape                                           stop the sound\n"
                     "\n"
                     "  -h, --help      show this help and exit\n"
                     "  -v, --version   show the version and exit\n"
                     "  --              take what follows as FILE, even when it begins with -\n";

// Writes the text on standard output instead of opening the window; a write that fails (a full
// disk, a closed pipe) fails the program.
int Print(const char* text)
{
    const bool written = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : 1;
}

} // namespace

int Tonkaro(int argc, char** argv)
{
    ProgramArguments arguments(argc, argv);
    switch (arguments.Requested()) {
    case ProgramArguments::Request::Help:
        return Print(Usage);
    case ProgramArguments::Request::Version:
        return Print("tonkaro " TONKARO_VERSION "\n");
    case ProgramArguments::Request::Run:
        break;
    }
    // The icon lives in this static library; nothing else names it, so the linker keeps it only
    // because of this call.
    Q_INIT_RESOURCE(tonkaro);
    Application->Initialize(arguments.QtArgc(), arguments.QtArgv());
    FileSystemWait::SetHooks({&WaitScreen::Begin, &WaitScreen::End, true});
    SetProcessArguments(arguments.Program());
    Application->SetTitle("Tonkaro");
    Application->SetDesktopFileName("org.tonkaro.Tonkaro");
    Application->CreateForm(MainForm);
    Application->Run();
    return 0;
}
