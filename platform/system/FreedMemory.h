// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>

namespace plat
{

// Hands the pages the allocator holds free back to the system, after a step that sorted `count`
// names: the sort keys of a large folder take more memory than the names they sort, and the
// allocator would keep it for the life of the process. Small counts cost nothing.
void GiveBackFreedMemory(std::size_t count);

} // namespace plat
