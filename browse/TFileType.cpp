// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "browse/TFileType.h"

#include <array>

namespace browse
{

// Matches a name, case included, against a table whose positions serve as TFileAttr values;
// FileTypeOf throws when nothing matches.
std::optional<TFileAttr> TFileType::MemberOf(std::string_view name)
{
    // Same order as TFileAttr: "ftSystem" at index 2 yields ftSystem.
    static constexpr std::array<std::string_view, 7> names = {
        "ftReadOnly", "ftHidden", "ftSystem", "ftVolumeID", "ftDirectory", "ftArchive", "ftNormal"};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return TFileAttr(i);
    return std::nullopt;
}

} // namespace browse
