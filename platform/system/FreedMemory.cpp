// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/system/FreedMemory.h"

#include <malloc.h>

namespace plat
{

void GiveBackFreedMemory(std::size_t count)
{
    constexpr std::size_t worthIt = 4096; // below this the freed keys fill no more than a few pages
    if (count >= worthIt)
        malloc_trim(0);
}

} // namespace plat
