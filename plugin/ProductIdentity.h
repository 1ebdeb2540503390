#pragma once

#include <juce_core/juce_core.h>

namespace korvane
{

// What one plug-in of the product calls itself where its code shows it. Handed in by the
// plug-in's own target (entry/), which builds it from the definitions CMake gives that target,
// so the product's code names no plug-in.
struct ProductIdentity
{
    juce::String name;           // hosts, the state chunk, preset records, the editor's title
    juce::String version;        // the editor, saved presets, korvane-render --version
    juce::String makerWebsite;   // opened from the settings menu
    // The product the plug-in belongs to: the name its state chunks and preset records carry,
    // so that the product's plug-ins read each other's states and share their presets.
    juce::String productName;
    // Korvane MIDI: MIDI notes and program changes switch and restart the patterns.
    bool playsPatternsFromMidi = false;
};

} // namespace korvane
