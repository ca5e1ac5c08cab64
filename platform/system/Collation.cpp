// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/Collation.h"

#include "platform/system/LastError.h"
#include "platform/text/Utf8Text.h"

#include <memory>

namespace plat
{

namespace
{

// Stray bytes become characters of the private use area, U+F700 + byte: they collate apart from
// each other and from ordinary text.
constexpr char32_t StrayByteCollationBase = 0xF700;

struct CachedCollators {
    QString localeName;
    std::unique_ptr<Collator> withCase;
    std::unique_ptr<Collator> ignoringCase;
};

const Collator& CollatorFor(const QLocale& locale, bool ignoreCase)
{
    thread_local CachedCollators cache;
    if (!cache.withCase || cache.localeName != locale.name()) {
        cache.localeName = locale.name();
        cache.withCase = std::make_unique<Collator>(false, locale);
        cache.ignoringCase = std::make_unique<Collator>(true, locale);
    }
    return ignoreCase ? *cache.ignoringCase : *cache.withCase;
}

// The C locale has no collation of its own (Qt would compare code points, putting "é" after "z");
// it gets the root order of the Unicode collation, which English uses unchanged.
QLocale CollationLocale(const QLocale& locale)
{
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

} // namespace

Collator::Collator(bool ignoreCase, const QLocale& locale) : collator_(CollationLocale(locale))
{
    collator_.setCaseSensitivity(ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

QString Collator::ToText(std::string_view bytes)
{
    std::u32string units = DecodeUtf8Bytes(bytes);
    for (char32_t& unit : units)
        if (unit >= StrayByteBase && unit <= StrayByteBase + 0xFF)
            unit = StrayByteCollationBase + (unit - StrayByteBase);
    return QString::fromUcs4(units.data(), qsizetype(units.size()));
}

int Collator::Compare(std::string_view a, std::string_view b) const
{
    return collator_.compare(ToText(a), ToText(b));
}

QCollatorSortKey Collator::SortKey(std::string_view text) const
{
    return collator_.sortKey(ToText(text));
}

int CompareStringA(DWORD locale, DWORD flags, std::string_view a, std::string_view b)
{
    if (flags & ~NORM_IGNORECASE) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const QLocale qlocale = locale == LOCALE_SYSTEM_DEFAULT ? QLocale::system() : QLocale();
    const int order = CollatorFor(qlocale, flags & NORM_IGNORECASE).Compare(a, b);
    return order < 0 ? CSTR_LESS_THAN : order == 0 ? CSTR_EQUAL : CSTR_GREATER_THAN;
}

} // namespace plat
