// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/OutputFormat.h"

namespace plat
{

// Channels take speakers in enum order: six run from FrontLeft to BackRight, and those past the
// eighteenth become Other. A single channel is Mono, not FrontLeft.
std::vector<Speaker> OutputFormat::WaveSpeakers(int channels)
{
    if (channels == 1)
        return {Speaker::Mono};
    std::vector<Speaker> speakers;
    for (int i = 0; i < channels; ++i)
        speakers.push_back(i <= static_cast<int>(Speaker::TopBackRight) ? static_cast<Speaker>(i)
                                                                        : Speaker::Other);
    return speakers;
}

} // namespace plat
