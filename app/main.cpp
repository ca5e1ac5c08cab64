#include "app/Tonkaro.h"

int main(int argc, char** argv)
{
    return Tonkaro(argc, argv);
}
