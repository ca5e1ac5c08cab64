// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/Tonkaro.h"

int main(int argc, char** argv)
{
    return Tonkaro(argc, argv);
}
