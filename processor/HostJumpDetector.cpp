#include "processor/HostJumpDetector.h"

#include <cmath>

namespace korvane
{

bool HostJumpDetector::update (const HostTransport& t, double sampleRate, int blockLength) noexcept
{
    bool jumped = false;
    if (primed && t.reported)
    {
        const double ppqError = std::abs (t.ppqPosition - expectedPpq);
        const bool timeJumped = t.hasTimeInSamples && expectsTime && t.timeInSamples != expectedTime;
        jumped = ppqError > jumpThreshold || (timeJumped && ppqError > roundingTolerance);
    }

    // Where steady play puts the next block. A block the host gave no position for continues
    // from the last one, and so does the expectation.
    if (! (sampleRate > 0.0))
    {
        primed = false;
        return jumped;
    }
    expectedPpq = t.ppqPosition + (double) blockLength * t.bpm / (60.0 * sampleRate);
    if (t.reported)
    {
        expectsTime = t.hasTimeInSamples;
        expectedTime = t.timeInSamples;
    }
    expectedTime += blockLength;
    primed = std::isfinite (expectedPpq);
    return jumped;
}

} // namespace korvane
