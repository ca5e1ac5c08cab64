// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/Exception.h"

#include "platform/forms/EInOutError.h"
#include "platform/forms/EInvalidOperation.h"
#include "platform/forms/EStringListError.h"

#include <gtest/gtest.h>

using namespace plat;

// The message each kind of error carries, as the error box shows it (before the full stop).
TEST(ExceptionTest, InOutErrorTextsFollowTheCode)
{
    // The first seven codes have a text of their own. The last three fall back to "I/O error " and
    // the number, and 0 is treated like the others, not as success.
    const struct {
        int code;
        const char* message;
    } cases[] = {{2, "File not found"},
                 {3, "Invalid filename"},
                 {4, "Too many open files"},
                 {5, "File access denied"},
                 {100, "Read beyond end of file"},
                 {101, "Disk full"},
                 {106, "Invalid numeric input"},
                 {21, "I/O error 21"},
                 {267, "I/O error 267"},
                 {0, "I/O error 0"}};
    for (const auto& c : cases) {
        const EInOutError error(c.code);
        EXPECT_EQ(error.Message(), c.message);
        // The code stays available as a number, since most of the texts do not show it.
        EXPECT_EQ(error.ErrorCode(), c.code);
    }
    EXPECT_EQ(EInvalidOperation::InvalidFileName("C:\\a.wav").Message(), "Invalid file name - C:\\a.wav");
    // The index goes into the text with its sign, so a -1 from a failed search can be recognised.
    EXPECT_EQ(EStringListError::IndexOutOfBounds(-1).Message(), "List index out of bounds (-1)");
}
