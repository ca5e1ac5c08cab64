// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/Exception.h"

namespace plat
{

// An index outside a list of texts: "List index out of bounds (<index>)".
class EStringListError : public Exception
{
public:
    using Exception::Exception;

    static EStringListError IndexOutOfBounds(int index);
};

} // namespace plat
