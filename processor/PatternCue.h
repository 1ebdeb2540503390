#pragma once

namespace korvane
{

// When a pattern chosen from outside (a MIDI key or program change) starts to play: at once, or
// on the next boundary of the grid the gate plays (a step, a beat, the end of the pattern).
enum class PatternSwitchTiming
{
    atOnce = 0,
    nextStep,
    nextBeat,
    endOfPattern
};

constexpr int numPatternSwitchTimings = 4;

// One request to the pattern player at a sample of the block: play a pattern (0..7, at the
// moment the switch timing gives), or restart the pattern so that its first step begins here.
struct PatternCue
{
    static constexpr int restart = -1;

    int sample = 0;
    int pattern = restart;
};

} // namespace korvane
