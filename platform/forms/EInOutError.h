// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/forms/Exception.h"

namespace plat
{

// A failed file or folder operation, carrying the system error code; the message comes from the
// code (see MessageForCode).
class EInOutError : public Exception
{
public:
    explicit EInOutError(int errorCode);

    int ErrorCode() const { return errorCode_; }

    // "File not found" for 2, ... and "I/O error <code>" for a code without a text of its own.
    static std::string MessageForCode(int errorCode);

private:
    int errorCode_;
};

} // namespace plat
