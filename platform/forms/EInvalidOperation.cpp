// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/EInvalidOperation.h"

namespace plat
{

EInvalidOperation EInvalidOperation::InvalidFileName(const std::string& name)
{
    return EInvalidOperation("Invalid file name - " + name);
}

} // namespace plat
