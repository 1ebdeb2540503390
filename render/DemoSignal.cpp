/*
 * Generates the demo pad one sample at a time. Each bar takes one chord from the table, and each
 * chord note drives a pair of saw oscillators: one tuned flat for the left channel and one tuned
 * sharp for the right. The sum is scaled by a fade envelope and passed through a one-pole lowpass
 * for each channel. position counts samples across render calls, so successive calls continue the
 * piece. Past length zeros feed the filter, so its tail decays.
 */
#include "render/DemoSignal.h"

#include <cmath>

namespace korvane
{

namespace
{
    // MIDI note numbers of the four chords: A minor, F major, C major, G major.
    constexpr int chords[DemoSignal::numBars][DemoSignal::voicesPerChord] = {
        { 57, 60, 64, 69 }, { 53, 57, 60, 65 }, { 48, 55, 60, 64 }, { 55, 59, 62, 67 },
    };
    constexpr double detuneCents = 6.0;
    constexpr float voiceLevel = 0.12f;
    constexpr double fadeInSeconds = 0.02, fadeOutSeconds = 0.3;

    // Equal temperament anchored at note 69 = 440 Hz; note 57 gives 220 Hz.
    double noteFrequency (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

    // Band-limiting correction for the saw's jump (polynomial band-limited step).
    double blep (double t, double dt)
    {
        // t is the phase in 0..1 and dt the phase step per sample. Only the sample just after the
        // wrap (t < dt) and the one just before it (t > 1 - dt) get a correction; every other
        // phase returns zero.
        if (t < dt)
        {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt)
        {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0.0;
    }
}

DemoSignal::DemoSignal (double rate, double tempo)
    : sampleRate (rate),
      samplesPerBar ((juce::int64) std::llround (4.0 * 60.0 / tempo * rate)),
      length (samplesPerBar * numBars)
{
    // A gentle one-pole lowpass around 2.5 kHz takes the edge off the saws.
    smoothing = (float) std::exp (-2.0 * juce::MathConstants<double>::pi * 2500.0 / rate);
    // Start phases are spread 0.137 apart, so the oscillators do not all jump on the same sample.
    for (size_t i = 0; i < oscillators.size(); ++i)
        oscillators[i].phase = (double) i * 0.137;
}

float DemoSignal::Oscillator::next (double increment) noexcept
{
    // A naive saw from -1 to 1, minus the correction around its jump.
    const double value = 2.0 * phase - 1.0 - blep (phase, increment);
    phase += increment;
    // A single subtraction is enough while the increment is below 1, that is, while the note's
    // frequency is below the sample rate.
    if (phase >= 1.0)
        phase -= 1.0;
    return (float) value;
}

void DemoSignal::render (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    const auto fadeIn = (double) fadeInSeconds * sampleRate;
    const auto fadeOut = (double) fadeOutSeconds * sampleRate;
    // A 6-cent ratio of about 1.0035; left voices are divided by it and right voices multiplied by
    // it, putting the channels 12 cents apart.
    const double detune = std::pow (2.0, detuneCents / 1200.0);

    for (int i = 0; i < numSamples; ++i, ++position)
    {
        float l = 0.0f, r = 0.0f;
        if (position < length)
        {
            const auto* chord = chords[juce::jlimit<juce::int64> (0, numBars - 1, position / samplesPerBar)];
            for (int v = 0; v < voicesPerChord; ++v)
            {
                const double f = noteFrequency (chord[v]) / sampleRate;
                l += oscillators[(size_t) (2 * v)].next (f / detune);
                r += oscillators[(size_t) (2 * v + 1)].next (f * detune);
            }
            const double remaining = (double) (length - position);
            // The envelope is the smaller of a linear rise over 20 ms and a linear fall over the
            // last 300 ms, capped at 1; at 48 kHz the rise spans 960 samples.
            const double envelope = std::fmin (1.0, std::fmin ((double) position / fadeIn, remaining / fadeOut));
            l *= voiceLevel * (float) envelope;
            r *= voiceLevel * (float) envelope;
        }
        // Each sample the output moves from its last value toward the input by a fraction of 1 -
        // smoothing; it keeps running after the piece ends.
        smoothL = l + smoothing * (smoothL - l);
        smoothR = r + smoothing * (smoothR - r);
        left[i] = smoothL;
        if (right != nullptr)
            right[i] = smoothR;
    }
}

} // namespace korvane
