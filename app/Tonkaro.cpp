#include "app/Tonkaro.h"

#include "app/TonkaroMain.h"
#include "platform/forms/TApplication.h"
#include "platform/shell/CommandLine.h"

#include <QGuiApplication>
#include <QtGlobal>

using namespace plat;

int Tonkaro(int argc, char** argv)
{
    // The icon lives in this static library; nothing else names it, so the linker keeps it only
    // because of this call.
    Q_INIT_RESOURCE(tonkaro);
    SetProcessArguments(argc, argv);
    Application->Initialize(argc, argv);
    Application->SetTitle("Tonkaro");
    QGuiApplication::setDesktopFileName("org.tonkaro.Tonkaro");
    Application->CreateForm(MainForm);
    Application->Run();
    return 0;
}
