// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/system/WinTypes.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <string_view>

namespace plat
{

// Comparison of texts in a locale, the user's (Qt's default locale) unless told otherwise. Texts are
// UTF-8 bytes; a byte that is not UTF-8 still takes part as a character of its own, so distinct byte
// strings never compare equal because of it. For sorting many names build one Collator and use
// SortKey(): keys order exactly as Compare() does.
class Collator
{
public:
    explicit Collator(bool ignoreCase, const QLocale& locale = QLocale());

    // <0, 0, >0
    int Compare(std::string_view a, std::string_view b) const;
    QCollatorSortKey SortKey(std::string_view text) const;

    // The text as the collator sees it.
    static QString ToText(std::string_view bytes);

private:
    QCollator collator_;
};

// CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN; 0 on failure (ERROR_INVALID_PARAMETER for
// another locale than the user's or the system's default, ERROR_INVALID_FLAGS for flags other
// than NORM_IGNORECASE).
int CompareStringA(DWORD locale, DWORD flags, std::string_view a, std::string_view b);

} // namespace plat
