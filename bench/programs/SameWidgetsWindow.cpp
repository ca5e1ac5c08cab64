// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The second yardstick for start-up: what Qt alone costs to show the main window's widgets with
// the content they show at a start, without any of the program's own code. A label, a line edit
// with the folder's path, a combo box with one drive, a list of the folders from the root down to
// the working folder (the last one bold) and its subfolders, and a list of its *.wav files, both
// sorted with the collation the program uses when no locale is set (English), each row with a
// 16 x 16 picture. bench/startup.sh measures it beside the minimal window and the program.
#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

namespace
{

QStringList Sorted(QStringList names)
{
    QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), collator);
    return names;
}

void FillFolders(QListWidget* list, const QIcon& picture)
{
    const QDir current = QDir::current();
    QStringList chain = current.absolutePath().split('/', Qt::SkipEmptyParts);
    chain.prepend("C:\\");
    for (const QString& name : chain)
        new QListWidgetItem(picture, name, list);
    QFont bold = list->font();
    bold.setBold(true);
    list->item(list->count() - 1)->setFont(bold);
    for (const QString& name : Sorted(current.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort)))
        new QListWidgetItem(picture, name, list);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("SameWidgetsWindow");
    window.setFixedSize(441, 300);
    QPixmap pixels(16, 16);
    pixels.fill(Qt::darkYellow);
    const QIcon picture(pixels);

    auto* label = new QLabel("Folder:", &window);
    label->setGeometry(8, 12, 40, 16);
    auto* path = new QLineEdit(QDir::toNativeSeparators("C:" + QDir::currentPath()), &window);
    path->setGeometry(50, 8, 383, 24);
    auto* drives = new QComboBox(&window);
    drives->setGeometry(8, 40, 177, 20);
    drives->addItem(picture, "c: []");
    auto* folders = new QListWidget(&window);
    folders->setGeometry(8, 64, 177, 228);
    FillFolders(folders, picture);
    auto* files = new QListWidget(&window);
    files->setGeometry(192, 40, 241, 252);
    files->addItems(Sorted(QDir::current().entryList({"*.wav"}, QDir::Files, QDir::NoSort)));

    window.show();
    return app.exec();
}
