// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/Exception.h"

#include <utility>

namespace plat
{

Exception::Exception(std::string message) : message_(std::move(message)) {}

} // namespace plat
