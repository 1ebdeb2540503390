/*
 * Presents a fixed-tempo 4/4 transport to the processor during an offline render. `getPosition`
 * derives every reported field from the constant start position (in quarter notes) and the running
 * `samplesPlayed` count. `advance`, called once per processed block, adds to that count only while
 * playing, so a stopped play head keeps reporting the start.
 */
#include "tools/RenderPlayHead.h"

#include <cmath>

namespace korvane
{

RenderPlayHead::RenderPlayHead (double tempoIn, double startPositionIn, bool playingIn, double sampleRateIn) noexcept
    : tempo (tempoIn), startPosition (startPositionIn), sampleRate (sampleRateIn), playing (playingIn)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> RenderPlayHead::getPosition() const
{
    // Example: at 120 BPM a beat lasts 0.5 s, so a start of 2 beats is 1.0 s. After 48000 samples
    // at 48 kHz, the time is 2.0 s, ppq is 4.0, bar is 1 and the last bar started at 4.0.
    const double secondsPerBeat = 60.0 / tempo;
    const double startSeconds = startPosition * secondsPerBeat;
    const double seconds = startSeconds + (double) samplesPlayed / sampleRate;
    const double ppq = startPosition + (double) samplesPlayed / sampleRate / secondsPerBeat;
    // `std::floor`, not truncation, so a negative ppq falls into the bar below rather than bar 0.
    const auto bar = (juce::int64) std::floor (ppq / 4.0);

    PositionInfo info;
    info.setBpm (tempo);
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setPpqPosition (ppq);
    info.setTimeInSeconds (seconds);
    // Only the start offset is rounded to a whole sample; the samples played are added exactly.
    info.setTimeInSamples ((juce::int64) std::llround (startSeconds * sampleRate) + samplesPlayed);
    info.setBarCount (bar);
    info.setPpqPositionOfLastBarStart ((double) bar * 4.0);
    info.setIsPlaying (playing);
    return info;
}

void RenderPlayHead::advance (int numSamples) noexcept
{
    if (playing)
        samplesPlayed += numSamples;
}

} // namespace korvane
