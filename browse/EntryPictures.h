// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>

namespace browse
{

// The pictures beside the entries of the folder list and the drive selector. Each is made once,
// on first use, from the toolkit's own images of it at 16, 32 and 128 pixels: the 16-pixel image
// is the picture at normal scale, and the larger ones keep it sharp on dense screens and at
// fractional scales (the icon picks the nearest larger image and scales it down). No icon theme
// is looked up, neither at start nor for each painted row.
class EntryPictures
{
public:
    enum class Kind { OpenFolder, ClosedFolder, HardDrive, NetworkDrive, RemovableDrive, CdDrive };

    static const QIcon& Of(Kind kind);
};

} // namespace browse
