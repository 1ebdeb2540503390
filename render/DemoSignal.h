#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace korvane
{

// The built-in demo input of korvane-render: four bars of a soft stereo saw pad playing
// A minor, F, C and G, one chord per bar, with a short fade in and out. The sound is fully
// determined by the sample rate and tempo, so two renders are identical.
class DemoSignal
{
public:
    static constexpr int numBars = 4;
    static constexpr int voicesPerChord = 4;

    DemoSignal (double sampleRate, double tempo);

    juce::int64 getLengthInSamples() const noexcept { return length; }

    // Writes the next numSamples samples into channels 0 and 1 of the buffer.
    void render (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

private:
    struct Oscillator
    {
        double phase = 0.0;
        float next (double increment) noexcept;
    };

    double sampleRate;
    juce::int64 samplesPerBar, length, position = 0;
    std::array<Oscillator, voicesPerChord * 2> oscillators;
    float smoothL = 0.0f, smoothR = 0.0f, smoothing = 0.0f;
};

} // namespace korvane
