// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "browse/TFileType.h"

#include <string>
#include <vector>

namespace browse
{

// The bare names of the entries of the process current directory that a file list shows: for each
// pattern of the mask (split at ';', in order; an empty pattern finds nothing) the entries the
// directory search finds with the attribute word of the file type, admitted when ftNormal is in the
// set or their attributes share a bit with that word. A name two patterns match comes twice.
// Sorted alphabetically ignoring case in the user's locale.
std::vector<std::string> ListFileNames(const std::string& mask, TFileType fileType);

} // namespace browse
