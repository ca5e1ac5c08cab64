// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The yardstick for start-up: the least a Qt Widgets program does to show a window of the main
// window's size. bench/startup.sh measures it beside the real program.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("MinimalWindow");
    window.setFixedSize(441, 300);
    window.show();
    return app.exec();
}
