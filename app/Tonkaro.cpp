#include "app/Tonkaro.h"

#include "app/TonkaroMain.h"
#include "platform/forms/TApplication.h"

using namespace plat;

int Tonkaro(int argc, char** argv)
{
    Application->Initialize(argc, argv);
    Application->SetTitle("Tonkaro");
    Application->CreateForm(MainForm);
    Application->Run();
    return 0;
}
