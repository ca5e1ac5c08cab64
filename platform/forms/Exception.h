// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <exception>
#include <string>

namespace plat
{

// The base of the program's own errors: a message text that the error box shows. Every failure
// that ends an operation in progress is one of these (or a std::exception from the library).
class Exception : public std::exception
{
public:
    explicit Exception(std::string message);

    const std::string& Message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

} // namespace plat
