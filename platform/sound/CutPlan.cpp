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
    if (now.playing) {
        at += now.sinceReport;
        at += now.sinkRewinds ? margin - now.sinkLatency : std::max(margin, now.sinkLatency);
    }
    CutPlan plan;
    plan.from = std::max(at, sent.oldest);
    if (plan.from < sent.end)
        plan.fadeFrames = static_cast<std::size_t>(std::min<std::int64_t>(sent.end - plan.from, fadeFrames));
    return plan;
}

} // namespace plat
