#pragma once

#include <juce_core/juce_core.h>

namespace korvane
{

// What a text typed into the Standalone's tempo field comes to. A tempo is a plain decimal
// number ("96", "133.5", "133,5"), optionally followed by "BPM"; anything else ("abc", "1e3",
// "12abc", nothing at all) is not one and keeps the tempo. A tempo outside 20 to 300 BPM is
// limited to the nearer end. The message tells the user which of the three happened.
struct TypedTempo
{
    double tempo = 0.0;     // the tempo to play at from now on
    bool refused = false;   // the text was not a tempo: `tempo` is the one that was playing
    juce::String message;

    static TypedTempo read (const juce::String& text, double currentTempo);
    // "120.0 BPM"
    static juce::String describe (double tempo);
};

} // namespace korvane
