// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace plat
{

// Texts of the program are bytes (UTF-8 where they are valid); widgets show QStrings. A byte
// that is not part of valid UTF-8 is carried as the code unit U+DC00 + byte (U+DC80..U+DCFF), as
// platform/text/Utf8Text.h decodes it, so a round trip through a widget gives back the original
// bytes.
QString ToDisplay(std::string_view text);
std::string FromDisplay(const QString& text);

} // namespace plat
