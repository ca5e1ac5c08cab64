// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/DisplayText.h"

#include "platform/text/Utf8Text.h"

namespace plat
{

namespace
{

// Converts between the program's byte strings and QString, in both directions without loss for
// bytes that are not valid UTF-8. ToDisplay decodes code points into UTF-16 units; FromDisplay
// joins surrogate pairs, turns stray-byte units back into single bytes and encodes the rest
// through AppendUtf8.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        // U+00E9 becomes C3 A9: the top bits go into the lead byte, the low six into the next.
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

QString ToDisplay(std::string_view text)
{
    QString result;
    result.reserve(qsizetype(text.size()));
    for (std::size_t i = 0; i < text.size();) {
        const char32_t codePoint = NextCodePoint(text, i);
        if (codePoint >= 0x10000) {
            result += QChar(QChar::highSurrogate(codePoint));
            result += QChar(QChar::lowSurrogate(codePoint));
        } else {
            result += QChar(char16_t(codePoint));
        }
    }
    return result;
}

std::string FromDisplay(const QString& text)
{
    std::string result;
    result.reserve(std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // Pairs come first, as their low half may look like a stray byte: U+1F480 is D83D DC80.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            AppendUtf8(result, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (unit >= StrayByteBase + 0x80 && unit <= StrayByteBase + 0xFF) {
            // Tested before the lone surrogates, since this range lies among them.
            result += char(unit - StrayByteBase);
        } else if (QChar::isSurrogate(unit)) {
            // A lone surrogate has no valid UTF-8 form.
            result += '?';
        } else {
            AppendUtf8(result, unit);
        }
    }
    return result;
}

} // namespace plat
