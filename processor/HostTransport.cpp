/*
 * Turns one block's play-head report into a usable transport. derivePpq takes the position from
 * ppq when finite, else from the time in samples and tempo, else from the bar count and meter.
 * resolve keeps the result as last, with the block length and rate it came with. A later block
 * with no usable report is answered from last, moved on by the previous block's length while
 * playing.
 */
#include "processor/HostTransport.h"

#include <cmath>

namespace korvane
{

bool HostTransportResolver::derivePpq (const HostPositionReport& report, double bpm, double sampleRate, double& ppq) noexcept
{
    if (report.ppqPosition.has_value() && std::isfinite (*report.ppqPosition))
    {
        ppq = *report.ppqPosition;
        return true;
    }

    if (report.timeInSamples.has_value() && sampleRate > 0.0)
    {
        // Seconds times beats per second: 88200 samples at 44100 Hz and 120 BPM give 2 s x 2 = 4
        // quarter notes.
        const double fromTime = (double) *report.timeInSamples / sampleRate * bpm / 60.0;
        if (std::isfinite (fromTime))
        {
            ppq = fromTime;
            return true;
        }
    }

    if (report.barCount.has_value() && report.timeSigNumerator > 0 && report.timeSigDenominator > 0)
    {
        // Bars times quarters per bar: bar 3 in 6/8 gives 3 x 6 x 4 / 8 = 9 quarter notes.
        ppq = (double) *report.barCount * report.timeSigNumerator * 4.0 / report.timeSigDenominator;
        return true;
    }

    return false;
}

double HostTransportResolver::continued() const noexcept
{
    if (! last.isPlaying)
        return last.ppqPosition;
    // Without a known rate the expectation is NaN, the same value resolve passes when no block has
    // been seen yet.
    return lastSampleRate > 0.0 ? last.ppqPosition + (double) lastBlockLength * last.bpm / (60.0 * lastSampleRate) : std::nan ("");
}

std::optional<HostTransport> HostTransportResolver::resolve (const HostPositionReport* report, double sampleRate, int blockLength) noexcept
{
    if (report != nullptr && report->bpm.has_value())
    {
        const double bpm = *report->bpm;
        if (std::isfinite (bpm) && bpm > 0.0)
        {
            double ppq = 0.0;
            if (derivePpq (*report, bpm, sampleRate, ppq))
            {
                if (report->ppqCountsBarsInCurrentMeter && report->ppqPosition.has_value())
                    ppq = barQuarters.count (*report, ppq, known ? continued() : std::nan (""));
                else
                    barQuarters.forget();
                // hasTimeInSamples records whether timeInSamples is real; absent, it is stored as
                // 0.
                last = { report->isPlaying, bpm, ppq, report->timeInSamples.has_value(), report->timeInSamples.value_or (0), true };
                known = true;
                lastBlockLength = blockLength;
                lastSampleRate = sampleRate;
                barQuarters.blockPassed (blockLength);
                return last;
            }
        }
    }

    if (! known)
        return std::nullopt;

    last.reported = false;
    if (last.isPlaying && sampleRate > 0.0)
    {
        // Uses the previous block's length but this block's rate: 512 samples at 48000 Hz and 120
        // BPM add 512 x 2 / 48000, about 0.021 quarters; a non-finite result leaves the position
        // where it was.
        const double advanced = last.ppqPosition + (double) lastBlockLength * last.bpm / (60.0 * sampleRate);
        if (std::isfinite (advanced))
            last.ppqPosition = advanced;
    }
    lastBlockLength = blockLength;
    lastSampleRate = sampleRate;
    barQuarters.blockPassed (blockLength);
    return last;
}

} // namespace korvane
