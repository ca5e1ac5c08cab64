#include "app/Tonkaro.h"

#include "app/TonkaroMain.h"
#include "platform/forms/TApplication.h"

#include <QtGlobal>

// The program's resources (the icon) live in the static library, so the linker keeps them only
// when something names them. Before the resource file is part of the tree there is nothing to name.
static void InitProgramResources()
{
#if __has_include("resources/tonkaro.qrc")
    Q_INIT_RESOURCE(tonkaro);
#endif
}

using namespace plat;

int Tonkaro(int argc, char** argv)
{
    InitProgramResources();
    Application->Initialize(argc, argv);
    Application->SetTitle("Tonkaro");
    Application->CreateForm(MainForm);
    Application->Run();
    return 0;
}
