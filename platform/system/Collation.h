#pragma once

#include "platform/system/WinTypes.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <memory>
#include <string_view>

namespace plat
{

// Comparison of texts in the user's locale (Qt's default locale). Texts are UTF-8 bytes; bytes that
// are not UTF-8 still compare, and distinct byte strings never compare equal because of them.
// For sorting many names, build one Collator and use sortKey(): keys order exactly as compare().
class Collator
{
public:
    explicit Collator(bool ignoreCase);

    // <0, 0, >0
    int compare(std::string_view a, std::string_view b) const;
    QCollatorSortKey sortKey(std::string_view text) const;

private:
    QCollator collator_;
};

// CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN; 0 on failure (ERROR_INVALID_PARAMETER for
// another locale than the user's or the system's default, ERROR_INVALID_FLAGS for flags other
// than NORM_IGNORECASE).
int CompareStringA(DWORD locale, DWORD flags, std::string_view a, std::string_view b);

} // namespace plat
