/*
 * Simulates a host transport for offline rendering at a fixed tempo in 4/4. getPosition derives
 * every reported value from the start position in quarter notes plus the samples counted since
 * then. setLoop turns a loop given in quarter notes into whole-sample counts. The caller asks
 * samplesBeforeLoopEnd how long the next block may be, and passes each processed block to advance.
 * advance jumps back to the loop start once the end is reached.
 */
#include "render/RenderPlayHead.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane
{

RenderPlayHead::RenderPlayHead (double tempoIn, double startPositionIn, bool playingIn, double sampleRateIn) noexcept
    : tempo (tempoIn), startPosition (startPositionIn), sampleRate (sampleRateIn), playing (playingIn)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> RenderPlayHead::getPosition() const
{
    // Example: 120 BPM gives 0.5 s per beat. At 48000 Hz, with start 2.0 and 24000 samples played,
    // ppq is 2 + 0.5 / 0.5 = 3.0, so the bar is 0 and the bar start is 0.
    const double secondsPerBeat = 60.0 / tempo;
    const double startSeconds = startPosition * secondsPerBeat;
    const double seconds = startSeconds + (double) samplesPlayed / sampleRate;
    const double ppq = startPosition + (double) samplesPlayed / sampleRate / secondsPerBeat;
    const auto bar = (juce::int64) std::floor (ppq / 4.0);

    PositionInfo info;
    info.setBpm (tempo);
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setPpqPosition (ppq);
    info.setTimeInSeconds (seconds);
    // The rounded start offset plus the exact count played keeps the sample position an integer
    // that grows by whole blocks without rounding drift.
    info.setTimeInSamples ((juce::int64) std::llround (startSeconds * sampleRate) + samplesPlayed);
    info.setBarCount (bar);
    info.setPpqPositionOfLastBarStart ((double) bar * 4.0);
    info.setIsPlaying (playing);
    return info;
}

bool RenderPlayHead::setLoop (double startPpq, double endPpq) noexcept
{
    // Example: 120 BPM at 48000 Hz is 24000 samples per beat, so a loop from 0 to 4 is 96000
    // samples. The negated test also rejects NaN, and the upper bound keeps the cast to int64 in
    // range.
    const double samplesPerBeat = 60.0 / tempo * sampleRate;
    const double length = std::round ((endPpq - startPpq) * samplesPerBeat);
    if (! (length >= 1.0 && length < 9.0e18))
        return false;
    looping = true;
    loopStart = startPpq;
    loopLength = (juce::int64) length;
    // A start before the loop's end runs into it; a start after it never does.
    samplesToLoopEnd = startPosition < endPpq ? (juce::int64) std::llround ((endPpq - startPosition) * samplesPerBeat) : -1;
    // A start lying exactly on the loop end rounds to zero samples away. It is treated as never
    // reaching the end, since advance only jumps on a positive count.
    if (samplesToLoopEnd == 0)
        samplesToLoopEnd = -1;
    return true;
}

juce::int64 RenderPlayHead::samplesBeforeLoopEnd() const noexcept
{
    // There is no limit without a loop, while stopped, or on a pass that does not reach the end.
    // Otherwise at least one sample is allowed, so a caller never gets a zero-length block.
    if (! looping || ! playing || samplesToLoopEnd < 0)
        return std::numeric_limits<juce::int64>::max();
    return std::max<juce::int64> (1, samplesToLoopEnd - samplesPlayed);
}

void RenderPlayHead::advance (int numSamples) noexcept
{
    if (! playing)
        return;
    samplesPlayed += numSamples;
    // The jump restarts counting from the loop start, and any samples past the end carry over.
    // Every later pass runs the whole loop length.
    if (looping && samplesToLoopEnd > 0 && samplesPlayed >= samplesToLoopEnd)
    {
        startPosition = loopStart;
        samplesPlayed -= samplesToLoopEnd;
        samplesToLoopEnd = loopLength;
    }
}

} // namespace korvane
