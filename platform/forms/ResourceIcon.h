// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QString>

namespace plat
{

// The icon stored in the program's resources under that name (":/NAME.ico"), null when there is
// none. An icon file is decoded when its icon is made, every image in it, so each one is made
// once and shared: the application and its main window show the same icon.
QIcon ResourceIcon(const QString& name);

} // namespace plat
