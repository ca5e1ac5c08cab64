// SPDX-FileCopyrightText: 2026 The Tonkaro developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/CutPlan.h"

#include <algorithm>

namespace plat
{

// A stream that does not play (waiting for its first data, or run dry) holds its read index: what
// it has not read is unheard, and the cut can go right there. Frames no longer held cannot be
// faded from, so a cut that would land before them waits for the oldest still held.
CutPlan CutPlan::For(const Position& now, const Sent& sent, Frames fadeFrames, Frames margin)
{
    const Frames heard = now.read - now.sinkLatency + now.sinceReport;
    const Frames ahead = std::max({margin, now.sinkLatency, now.takenAhead});
    Frames at = now.read;
    if (now.playing && now.takenByArrival)
        at = now.read + *now.takenByArrival;
    else if (now.playing)
        at = now.transit + (now.sinkRewinds ? heard + margin : now.read + now.sinceReport + ahead);
    CutPlan plan;
    plan.from = std::max(at, sent.oldest);
    if (plan.from < sent.end)
        plan.fadeFrames = std::min(sent.end - plan.from, fadeFrames);
    if (now.playing)
        plan.untilFadeHeard = std::max<Frames>(plan.from + plan.fadeFrames - heard, 0);
    return plan;
}

} // namespace plat
