#pragma once

// What every Korvane benchmark feeds and sets: the same input and the same "every effect on"
// settings, whether the engine is timed directly or through a host.
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <utility>

namespace korvane::bench
{
// Parameter name and normalised value for every effect on: lowpass, fold-back drive, ping-pong echo.
inline constexpr std::pair<const char*, float> everyEffectOn[] = {
    { "LowpassActive", 1.0f }, { "LowpassCutoff", 0.6f }, { "LowpassReso", 0.5f }, { "DriveActive", 1.0f },
    { "DriveInputGain", 0.4f }, { "EchoActive", 1.0f }, { "EchoPingPong", 1.0f } };

// A stereo chord with a little noise, so no stage sees silence.
inline juce::AudioBuffer<float> makeSource (int numSamples)
{
    juce::AudioBuffer<float> source (2, numSamples);
    juce::Random random (1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            source.setSample (c, i, 0.2f * (float) (std::sin (0.0143 * i + c) + std::sin (0.0191 * i) + std::sin (0.0287 * i))
                                        + 0.01f * (random.nextFloat() - 0.5f));
    return source;
}
} // namespace korvane::bench
