#pragma once

#include <initializer_list>

namespace plat
{

// The kinds of file a file list shows; ftNormal admits a file whatever its attribute bits.
enum class TFileAttr { ftReadOnly, ftHidden, ftSystem, ftVolumeID, ftDirectory, ftArchive, ftNormal };

class TFileType
{
public:
    constexpr TFileType() = default;
    constexpr TFileType(std::initializer_list<TFileAttr> members)
    {
        for (TFileAttr member : members)
            bits_ |= Bit(member);
    }

    constexpr bool Contains(TFileAttr member) const { return (bits_ & Bit(member)) != 0; }
    constexpr TFileType With(TFileAttr member) const
    {
        TFileType result = *this;
        result.bits_ |= Bit(member);
        return result;
    }
    constexpr bool operator==(const TFileType&) const = default;

private:
    static constexpr unsigned Bit(TFileAttr member) { return 1u << unsigned(member); }

    unsigned bits_ = 0;
};

} // namespace plat
