// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/system/CurrentDirectory.h"
#include "support/TempDrives.h"

#include <gtest/gtest.h>

// Two drives for the path routines' tests: C:\Sounds (ding.wav and the folder Media) and
// D:\Music. Each drive's current folder is set, C: last, so C:\Sounds is the current directory.
class SoundsOnTwoDrives : public ::testing::Test
{
protected:
    void SetUp() override
    {
        drives.MakeFile("C:\\Sounds\\ding.wav");
        drives.MakeFolder("C:\\Sounds\\Media");
        drives.MakeFolder("D:\\Music");
        ASSERT_TRUE(plat::SetCurrentDirectoryA("D:\\Music"));
        ASSERT_TRUE(plat::SetCurrentDirectoryA("C:\\Sounds"));
    }
    TempDrives drives;
};
