/*
 * Keeps the last five tap times and turns their mean interval into a tempo.
 */
#include "standalone/TapTempo.h"

namespace korvane
{

std::optional<double> TapTempo::tap (double now) noexcept
{
    if (count > 0 && (now - taps[(size_t) count - 1] > maxGapSeconds || now <= taps[(size_t) count - 1]))
        count = 0;

    if (count == maxTaps)
    {
        for (int i = 1; i < maxTaps; ++i)
            taps[(size_t) i - 1] = taps[(size_t) i];
        --count;
    }
    taps[(size_t) count++] = now;

    if (count < 2)
        return std::nullopt;
    // Taps at 0, 0.5 and 1.0 s give 1.0 / 2 = 0.5 s per beat, so 120 BPM.
    const double beat = (taps[(size_t) count - 1] - taps[0]) / (count - 1);
    return 60.0 / beat;
}

} // namespace korvane
