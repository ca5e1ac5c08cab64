// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads text and background off a screenshot: in a rectangle of a PNG, the background is the
// colour most pixels have, the text colour the one that stands out most from it (the cores of the
// glyphs; their edges are blends). Prints both and their contrast ratio. Usage:
//   ShotContrast <png> <x> <y> <width> <height>
// Output: "background #rrggbb text #rrggbb contrast 4.56". Exit 0, or 2 on bad use.
#include "platform/forms/Contrast.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <cstdio>
#include <cstdlib>
#include <map>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: ShotContrast <png> <x> <y> <width> <height>\n");
        return 2;
    }
    const QImage image = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QRect rect =
        QRect(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])) & image.rect();
    if (rect.isEmpty()) {
        std::fprintf(stderr, "ShotContrast: no such picture or rectangle\n");
        return 2;
    }
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = counts.begin()->first;
    for (const auto& [rgb, count] : counts)
        if (count > counts[background])
            background = rgb;
    QRgb text = background;
    for (const auto& [rgb, count] : counts)
        if (plat::ContrastRatio(QColor(rgb), QColor(background)) >
            plat::ContrastRatio(QColor(text), QColor(background)))
            text = rgb;
    std::printf("background %s text %s contrast %.2f\n", qPrintable(QColor(background).name()),
                qPrintable(QColor(text).name()), plat::ContrastRatio(QColor(text), QColor(background)));
    return 0;
}
