#include "app/Tonkaro.h"

#include <QApplication>
#include <QWidget>

int Tonkaro(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Tonkaro");
    window.show();
    app.exec();
    return 0;
}
