// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/PipeWireChannels.h"

#include <spa/debug/types.h>
#include <spa/param/audio/raw-types.h>
#include <spa/param/audio/raw.h>
#include <string>
#include <utility>

namespace plat::pipewirechannels
{

namespace
{
// Translates between the program's Speaker values and PipeWire's channel positions, with one table
// of pairs searched in both directions. One function goes from a speaker to its position; the
// other has SPA turn a name into a position first, then looks that up in the same table from the
// other side. A new row therefore serves both ways, and each speaker and position may stand in it
// only once, as the first match wins.
constexpr std::pair<Speaker, spa_audio_channel> Positions[] = {
    {Speaker::Mono, SPA_AUDIO_CHANNEL_MONO},
    {Speaker::FrontLeft, SPA_AUDIO_CHANNEL_FL},
    {Speaker::FrontRight, SPA_AUDIO_CHANNEL_FR},
    {Speaker::FrontCenter, SPA_AUDIO_CHANNEL_FC},
    {Speaker::LowFrequency, SPA_AUDIO_CHANNEL_LFE},
    {Speaker::BackLeft, SPA_AUDIO_CHANNEL_RL},
    {Speaker::BackRight, SPA_AUDIO_CHANNEL_RR},
    {Speaker::FrontLeftOfCenter, SPA_AUDIO_CHANNEL_FLC},
    {Speaker::FrontRightOfCenter, SPA_AUDIO_CHANNEL_FRC},
    {Speaker::BackCenter, SPA_AUDIO_CHANNEL_RC},
    {Speaker::SideLeft, SPA_AUDIO_CHANNEL_SL},
    {Speaker::SideRight, SPA_AUDIO_CHANNEL_SR},
    {Speaker::TopCenter, SPA_AUDIO_CHANNEL_TC},
    {Speaker::TopFrontLeft, SPA_AUDIO_CHANNEL_TFL},
    {Speaker::TopFrontCenter, SPA_AUDIO_CHANNEL_TFC},
    {Speaker::TopFrontRight, SPA_AUDIO_CHANNEL_TFR},
    {Speaker::TopBackLeft, SPA_AUDIO_CHANNEL_TRL},
    {Speaker::TopBackCenter, SPA_AUDIO_CHANNEL_TRC},
    {Speaker::TopBackRight, SPA_AUDIO_CHANNEL_TRR},
};
} // namespace

std::uint32_t ChannelOf(Speaker speaker)
{
    for (const auto& [known, channel] : Positions) {
        if (known == speaker)
            return channel;
    }
    // Speaker::Other is the one speaker without a row, so it ends up here.
    return SPA_AUDIO_CHANNEL_UNKNOWN;
}

// The names are SPA's own table of positions, so they are spelled as the server spells them.
Speaker SpeakerNamed(std::string_view name)
{
    // The view need not end in a null character, so it is copied into a string for the C lookup.
    const std::uint32_t channel =
        spa_debug_type_find_type_short(spa_type_audio_channel, std::string(name).c_str());
    for (const auto& [speaker, known] : Positions) {
        if (known == channel)
            return speaker;
    }
    // Reached by a name SPA does not know and by one it knows but the table lacks, such as "AUX0".
    return Speaker::Other;
}

} // namespace plat::pipewirechannels
