#include "processor/BarQuarterCounter.h"
#include "processor/HostTransport.h"

#include <algorithm>
#include <cmath>

namespace korvane
{

double BarQuarterCounter::count (const HostPositionReport& report, double reportedPpq, double continuedPpq) noexcept
{
    const double quartersPerBar = report.timeSigNumerator > 0 && report.timeSigDenominator > 0
                                      ? report.timeSigNumerator * 4.0 / report.timeSigDenominator
                                      : 0.0;
    if (! report.barCount.has_value() || ! (quartersPerBar > 0.0))
    {
        primed = false;
        return reportedPpq;
    }
    const std::int64_t bar = *report.barCount;

    // The host played on from the last report when its time follows on from it; a host that
    // gives no time plays on while it keeps playing.
    bool continued = primed;
    if (continued)
        continued = report.timeInSamples.has_value() && timeKnown ? *report.timeInSamples == expectedTime
                                                                  : playing && report.isPlaying;

    if (! continued)
    {
        offset = 0.0;
    }
    else if (quartersPerBar != lastQuartersPerBar)
    {
        // The meter changed at a bar after the last report's, at the latest at this one. Where
        // the host reports every meter change as it comes, that is this bar; otherwise the bar
        // is the one that puts the position nearest to where playing on has taken it.
        std::int64_t changeBar = bar;
        if (std::isfinite (continuedPpq) && bar > lastBar + 1)
        {
            const double estimate = (continuedPpq - reportedPpq - offset) / (lastQuartersPerBar - quartersPerBar);
            if (std::isfinite (estimate))
                changeBar = std::clamp ((std::int64_t) std::llround (std::clamp (estimate, -1.0e15, 1.0e15)), lastBar + 1, bar);
        }
        offset += (double) changeBar * (lastQuartersPerBar - quartersPerBar);
    }

    primed = true;
    lastBar = bar;
    lastQuartersPerBar = quartersPerBar;
    timeKnown = report.timeInSamples.has_value();
    expectedTime = report.timeInSamples.value_or (0);
    playing = report.isPlaying;
    return reportedPpq + offset;
}

} // namespace korvane
