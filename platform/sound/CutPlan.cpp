// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/CutPlan.h"

#include <algorithm>

namespace plat
{

// A stream that does not play (waiting for its first data, or run dry) holds its read index: what
// it has not read is unheard, and the cut can go right there. Frames no longer held cannot be
// faded from, so a cut that would land before them waits for the oldest still held.
CutPlan CutPlan::For(const Position& now, const Sent& sent, std::size_t fadeFrames, std::int64_t margin)
{
    std::int64_t at = now.read;
    const std::int64_t heard = now.read - now.sinkLatency + now.sinceReport;
    if (now.playing)
        at =
            now.sinkRewinds ? heard + margin : now.read + now.sinceReport + std::max(margin, now.sinkLatency);
    CutPlan plan;
    plan.from = std::max(at, sent.oldest);
    if (plan.from < sent.end)
        plan.fadeFrames = static_cast<std::size_t>(std::min<std::int64_t>(sent.end - plan.from, fadeFrames));
    if (now.playing)
        plan.untilFadeHeard =
            std::max<std::int64_t>(plan.from + static_cast<std::int64_t>(plan.fadeFrames) - heard, 0);
    return plan;
}

} // namespace plat
