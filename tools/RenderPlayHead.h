#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace korvane
{

// The host transport korvane-render presents to the processor: a fixed tempo in 4/4, a start
// position in quarter notes, and either playing (the position advances with every block) or
// stopped (it stays at the start). Reports tempo, position in quarter notes and in samples and
// seconds, bar count and bar start, as a full-featured host does.
class RenderPlayHead : public juce::AudioPlayHead
{
public:
    RenderPlayHead (double tempo, double startPosition, bool playing, double sampleRate) noexcept;

    juce::Optional<PositionInfo> getPosition() const override;

    // Moves the transport on by one processed block (only while playing).
    void advance (int numSamples) noexcept;

private:
    double tempo, startPosition, sampleRate;
    bool playing;
    juce::int64 samplesPlayed = 0;
};

} // namespace korvane
