// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/EStringListError.h"

namespace plat
{

EStringListError EStringListError::IndexOutOfBounds(int index)
{
    return EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace plat
