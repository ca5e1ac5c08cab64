// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/system/WinTypes.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace browse
{

// The kinds of directory entry a file list admits. The first six stand for the attribute bits of a
// directory search (in bit order); ftNormal stands for no bit and admits a file whatever its bits.
enum TFileAttr { ftReadOnly, ftHidden, ftSystem, ftVolumeID, ftDirectory, ftArchive, ftNormal };

// A set of TFileAttr.
class TFileType
{
public:
    constexpr TFileType() = default;
    constexpr TFileType(std::initializer_list<TFileAttr> members)
    {
        for (TFileAttr member : members)
            members_ |= Bit(member);
    }

    constexpr bool Contains(TFileAttr member) const { return (members_ & Bit(member)) != 0; }
    constexpr TFileType With(TFileAttr member) const
    {
        TFileType type = *this;
        type.members_ |= Bit(member);
        return type;
    }
    constexpr bool operator==(const TFileType&) const = default;

    // The OR of the attribute bits of the members ftReadOnly..ftArchive; ftNormal adds nothing.
    constexpr plat::DWORD AttributeWord() const { return members_ & 0x3F; }

    // The member of a name as a window definition spells it ("ftHidden").
    static std::optional<TFileAttr> MemberOf(std::string_view name);

private:
    static constexpr std::uint8_t Bit(TFileAttr member) { return std::uint8_t(1u << member); }

    std::uint8_t members_ = 0;
};

} // namespace browse
