// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/Exception.h"

namespace plat
{

// An operation that cannot be done in the present state, e.g. "Invalid file name - <name>".
class EInvalidOperation : public Exception
{
public:
    using Exception::Exception;

    // "Invalid file name - <name>"
    static EInvalidOperation InvalidFileName(const std::string& name);
};

} // namespace plat
