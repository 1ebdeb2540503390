#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace korvane
{

// The host transport korvane-render presents to the processor: a fixed tempo in 4/4, a start
// position in quarter notes, and either playing (the position advances with every block) or
// stopped (it stays at the start). Reports tempo, position in quarter notes and in samples and
// seconds, bar count and bar start, as a full-featured host does.
//
// With a loop it plays like a DAW's loop: on reaching the loop's end it jumps back to its
// start, position in samples included. Blocks are cut at the loop's end (see
// samplesBeforeLoopEnd), as DAWs cut their blocks there.
class RenderPlayHead : public juce::AudioPlayHead
{
public:
    RenderPlayHead (double tempo, double startPosition, bool playing, double sampleRate) noexcept;

    juce::Optional<PositionInfo> getPosition() const override;

    // Loops from startPpq to endPpq (endPpq after startPpq). The loop is a whole number of
    // samples long, the nearest to its length at the tempo; false when that is less than one.
    bool setLoop (double startPpq, double endPpq) noexcept;

    // How many samples the next block may have before it would cross the loop's end.
    juce::int64 samplesBeforeLoopEnd() const noexcept;

    // Moves the transport on by one processed block (only while playing).
    void advance (int numSamples) noexcept;

private:
    double tempo, startPosition, sampleRate;
    bool playing;
    juce::int64 samplesPlayed = 0;       // since startPosition (the loop's start after a jump)

    bool looping = false;
    double loopStart = 0.0;
    juce::int64 loopLength = 0;          // samples
    juce::int64 samplesToLoopEnd = -1;   // from startPosition; -1: this pass does not reach it
};

} // namespace korvane
