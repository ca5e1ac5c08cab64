// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Shows the stock message box with the stop icon, one OK button and the text given on the command
// line, in a window titled "ReferenceBox". The end-to-end tests compare a screenshot of the
// program's error box with one of this box: with the same toolkit, style and fonts, equal pictures
// mean equal texts, which cannot be read back from another program's window.
//
// Usage: ReferenceBox TEXT
#include <QApplication>
#include <QMessageBox>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ReferenceBox TEXT\n");
        return 2;
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("ReferenceBox"), QString::fromLocal8Bit(argv[1]),
                    QMessageBox::Ok);
    box.exec();
    return 0;
}
