#include "processor/HostTransport.h"

#include <cmath>

namespace korvane
{

std::optional<double> HostTransportResolver::derivePpq (const HostPositionReport& report, double bpm, double sampleRate) noexcept
{
    if (report.ppqPosition.has_value() && std::isfinite (*report.ppqPosition))
        return report.ppqPosition;

    if (report.timeInSamples.has_value() && sampleRate > 0.0)
    {
        const double ppq = (double) *report.timeInSamples / sampleRate * bpm / 60.0;
        if (std::isfinite (ppq))
            return ppq;
    }

    if (report.barCount.has_value() && report.timeSigNumerator > 0 && report.timeSigDenominator > 0)
        return (double) *report.barCount * report.timeSigNumerator * 4.0 / report.timeSigDenominator;

    return std::nullopt;
}

std::optional<HostTransport> HostTransportResolver::resolve (const HostPositionReport* report, double sampleRate, int blockLength) noexcept
{
    if (report != nullptr && report->bpm.has_value())
    {
        const double bpm = *report->bpm;
        if (std::isfinite (bpm) && bpm > 0.0)
        {
            if (const auto ppq = derivePpq (*report, bpm, sampleRate))
            {
                last = { report->isPlaying, bpm, *ppq };
                known = true;
                lastBlockLength = blockLength;
                return last;
            }
        }
    }

    if (! known)
        return std::nullopt;

    if (last.isPlaying && sampleRate > 0.0)
    {
        const double advanced = last.ppqPosition + (double) lastBlockLength * last.bpm / (60.0 * sampleRate);
        if (std::isfinite (advanced))
            last.ppqPosition = advanced;
    }
    lastBlockLength = blockLength;
    return last;
}

} // namespace korvane
