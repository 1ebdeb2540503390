#include "processor/DroppedCycles.h"

namespace korvane
{

bool DroppedCycles::update (const HostTransport& t, double sampleRate, int blockLength) noexcept
{
    bool dropped = false;
    if (t.reported && t.hasTimeInSamples)
    {
        if (primed)
        {
            const std::int64_t gap = t.timeInSamples - expectedTime;
            dropped = gap > 0 && (double) gap <= maxGapSeconds * sampleRate;
        }
        expectedTime = t.timeInSamples;
        primed = true;
    }
    // A block the host gave no time for moves the expectation on by itself.
    if (primed)
        expectedTime += blockLength;
    return dropped;
}

} // namespace korvane
