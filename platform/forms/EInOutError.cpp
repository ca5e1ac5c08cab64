// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/EInOutError.h"

namespace plat
{

// Turns an error code into an exception whose text is fixed at construction. MessageForCode is
// static, so it can run before the base class exists.
EInOutError::EInOutError(int errorCode) : Exception(MessageForCode(errorCode)), errorCode_(errorCode) {}

std::string EInOutError::MessageForCode(int errorCode)
{
    switch (errorCode) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 100:
        return "Read beyond end of file";
    case 101:
        return "Disk full";
    case 106:
        return "Invalid numeric input";
    default:
        // Keeps the number visible for unlisted codes: 103 gives "I/O error 103".
        return "I/O error " + std::to_string(errorCode);
    }
}

} // namespace plat
