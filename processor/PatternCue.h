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

// One request to the pattern player at a sample of the block: a pattern key pressed or released
// (pattern 0..7, or restart: the restart key), a program change choosing a pattern, or every key
// let go at once. What it does depends on how keys play (PatternKeyPlayer): a pressed key or a
// program change plays its pattern at the moment the switch timing gives, the restart key
// starts the pattern over so that its first step begins here.
struct PatternCue
{
    static constexpr int restart = -1;

    enum class Kind
    {
        press,
        release,
        programChange,
        releaseAll
    };

    int sample = 0;
    int pattern = restart;
    Kind kind = Kind::press;
};

} // namespace korvane
