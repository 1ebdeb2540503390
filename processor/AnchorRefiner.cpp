#include "processor/AnchorRefiner.h"

#include <algorithm>
#include <cmath>

namespace korvane
{

void AnchorRefiner::anchored (const HostTransport& t, double rate) noexcept
{
    active = t.reported && t.hasTimeInSamples && t.isPlaying && rate > 0.0 && std::isfinite (t.ppqPosition);
    anchorTime = t.timeInSamples;
    bpm = t.bpm;
    sampleRate = rate;
    low = t.ppqPosition - rounding;
    high = t.ppqPosition + rounding;
}

bool AnchorRefiner::refine (const HostTransport& t, double& anchorPpq) noexcept
{
    if (! active || ! t.reported)
        return false;
    if (! t.hasTimeInSamples || ! t.isPlaying || t.bpm != bpm)
    {
        active = false;
        return false;
    }

    // Where this block's position puts the anchor, if the tempo held since.
    const double atAnchor = t.ppqPosition - (double) (t.timeInSamples - anchorTime) * bpm / (60.0 * sampleRate);
    if (! std::isfinite (atAnchor))
    {
        active = false;
        return false;
    }
    low = std::max (low, atAnchor - rounding);
    high = std::min (high, atAnchor + rounding);
    if (low > high)
    {
        active = false;
        return false;
    }

    // Moves far below a sample are not worth a move: a host that gives exact positions keeps its
    // anchor exactly.
    const double middle = 0.5 * (low + high);
    if (std::abs (middle - anchorPpq) < 1.0e-9)
        return false;
    anchorPpq = middle;
    return true;
}

} // namespace korvane
