/*
 * Keeps a host transport for the Standalone. The message thread (setTempo, play) and the audio
 * thread (beginBlock, getPosition, samplesToNextBar, endBlock) share it through atomics. The
 * position is the ppq and sample at the last tempo change plus the samples since, so a tempo
 * change bends the grid instead of making it jump. beginBlock and endBlock wrap each block and fix
 * the tempo and playing state for the whole of it.
 */
#include "standalone/StandaloneTransport.h"

#include <cmath>
#include <limits>

namespace korvane
{

void StandaloneTransport::setTempo (double bpm) noexcept
{
    // NaN is ignored; any other value, infinity included, is limited to the tempo range.
    if (std::isnan (bpm))
        return;
    tempo.store (juce::jlimit (minTempo, maxTempo, bpm), std::memory_order_relaxed);
}

void StandaloneTransport::play() noexcept
{
    // A counter rather than a flag, so beginBlock notices a start even when two presses come
    // before one block.
    starts.fetch_add (1);
    playRequested.store (true);
}

juce::String StandaloneTransport::barsAndBeats (double ppq)
{
    if (! std::isfinite (ppq) || ppq < 0.0)
        ppq = 0.0;
    // The small tolerance keeps a value a hair below a whole beat from showing the previous beat.
    // Example: ppq 9.0 is beat 9, shown as 3.2.
    const auto beats = (std::int64_t) std::floor (ppq + 1.0e-9);
    return juce::String (beats / 4 + 1) + "." + juce::String (beats % 4 + 1);
}

void StandaloneTransport::prepare (double rate) noexcept
{
    if (rate > 0.0 && std::isfinite (rate))
    {
        // Keep the musical position across a change of rate.
        tempoChangePpq = currentPpq();
        tempoChangeSample = samplePosition;
        sampleRate = rate;
    }
}

double StandaloneTransport::currentPpq() const noexcept
{
    // Example: 120 BPM at 48000 Hz adds one beat per 24000 samples since the anchor.
    return tempoChangePpq + (double) (samplePosition - tempoChangeSample) * blockTempo / (60.0 * sampleRate);
}

bool StandaloneTransport::beginBlock() noexcept
{
    const auto nowStarts = starts.load();
    const bool started = nowStarts != startsSeen;
    startsSeen = nowStarts;
    if (started)
    {
        // Play restarts the transport at sample 0, beat 0.
        samplePosition = 0;
        tempoChangeSample = 0;
        tempoChangePpq = 0.0;
    }

    const double t = tempo.load (std::memory_order_relaxed);
    if (t != blockTempo)
    {
        tempoChangePpq = currentPpq();
        tempoChangeSample = samplePosition;
        blockTempo = t;
    }
    blockPlaying = playRequested.load();
    // True only for the first block after a Play, and only if that block plays; StandaloneEngine
    // passes it to LoopedFileSource::read as restart.
    return started && blockPlaying;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> StandaloneTransport::getPosition() const
{
    const double ppq = currentPpq();
    const auto bar = (juce::int64) std::floor (ppq / 4.0);

    PositionInfo info;
    info.setBpm (blockTempo);
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setIsPlaying (blockPlaying);
    info.setPpqPosition (ppq);
    info.setTimeInSamples (samplePosition);
    info.setTimeInSeconds ((double) samplePosition / sampleRate);
    info.setBarCount (bar);
    info.setPpqPositionOfLastBarStart ((double) bar * 4.0);
    return info;
}

int StandaloneTransport::samplesToNextBar() const noexcept
{
    if (! blockPlaying)
        return 0;
    const double ppq = currentPpq();
    const double nextBar = std::ceil (ppq / 4.0 - 1.0e-9) * 4.0;
    // Example: at ppq 3.5, 120 BPM and 48000 Hz, the next bar is at 4.0, 12000 samples away.
    // Exactly on a bar line the tolerance gives 0.
    const double samples = (nextBar - ppq) * 60.0 * sampleRate / blockTempo;
    return (int) juce::jlimit (0.0, (double) std::numeric_limits<int>::max(), std::ceil (samples - 1.0e-6));
}

void StandaloneTransport::endBlock (int numSamples) noexcept
{
    if (blockPlaying && numSamples > 0)
        samplePosition += numSamples;
    // Stored for the display; stopped blocks leave the position where it was.
    displayPpq.store (currentPpq(), std::memory_order_relaxed);
}

} // namespace korvane
