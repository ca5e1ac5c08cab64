// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/EntryPictures.h"

#include <QApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyle>
#include <array>

namespace browse
{

namespace
{

struct Source {
    const char* image;               // base name of the toolkit's images of the picture
    QStyle::StandardPixmap fallback; // the style's picture, should those images be missing
};

Source SourceOf(EntryPictures::Kind kind)
{
    switch (kind) {
    case EntryPictures::Kind::OpenFolder:
        return {"diropen", QStyle::SP_DirOpenIcon};
    case EntryPictures::Kind::ClosedFolder:
        return {"dirclosed", QStyle::SP_DirClosedIcon};
    case EntryPictures::Kind::NetworkDrive:
        return {"networkdrive", QStyle::SP_DriveNetIcon};
    case EntryPictures::Kind::RemovableDrive:
        return {"floppy", QStyle::SP_DriveFDIcon};
    case EntryPictures::Kind::CdDrive:
        return {"cdr", QStyle::SP_DriveCDIcon};
    case EntryPictures::Kind::HardDrive:
        break;
    }
    return {"harddrive", QStyle::SP_DriveHDIcon};
}

QIcon Make(EntryPictures::Kind kind)
{
    const Source source = SourceOf(kind);
    const QString base = QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png");
    QIcon icon;
    for (const int side : {16, 32, 128}) {
        // Read as PNG, which Qt decodes itself: asked to guess the format, it would load every
        // image format plugin installed to ask each whether it reads the file.
        QImageReader reader(base.arg(QLatin1String(source.image)).arg(side), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(source.fallback);
    return icon;
}

} // namespace

const QIcon& EntryPictures::Of(Kind kind)
{
    // Kept to the end of the process: the icons outlive the application object, and a pixmap
    // freed after it is gone is not safe to free.
    static auto* made = new std::array<QIcon, 6>;
    QIcon& icon = (*made)[std::size_t(kind)];
    if (icon.isNull())
        icon = Make(kind);
    return icon;
}

} // namespace browse
