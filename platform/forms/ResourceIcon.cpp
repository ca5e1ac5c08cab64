// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/ResourceIcon.h"

#include <QFile>
#include <QHash>

namespace plat
{

QIcon ResourceIcon(const QString& name)
{
    // Kept to the end of the process: the icons outlive the application object, and a pixmap
    // freed after it is gone is not safe to free.
    static auto* made = new QHash<QString, QIcon>;
    const auto found = made->constFind(name);
    if (found != made->constEnd())
        return *found;
    const QString resource = ":/" + name + ".ico";
    const QIcon icon = QFile::exists(resource) ? QIcon(resource) : QIcon();
    made->insert(name, icon);
    return icon;
}

} // namespace plat
