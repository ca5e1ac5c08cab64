// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/sound/OutputFormat.h"

#include <cstdint>
#include <string_view>

namespace plat
{

// The speakers as PipeWire knows them: its channel positions (spa_audio_channel), and their short
// names ("FL", "FR"), which a sink's "audio.position" lists.
namespace pipewirechannels
{
// SPA_AUDIO_CHANNEL_UNKNOWN for a speaker PipeWire has no position for.
std::uint32_t ChannelOf(Speaker speaker);
// Speaker::Other for a name PipeWire does not know, or a position no speaker has.
Speaker SpeakerNamed(std::string_view name);
} // namespace pipewirechannels

} // namespace plat
