#pragma once

#include <juce_graphics/juce_graphics.h>

namespace korvane
{

// The working colours of the editor, all derived from one colour-scheme brightness b and
// always recomputed from the fixed palette (never from a previous result).
struct CrxColourScheme
{
    // The brightness the editor is drawn at.
    static constexpr float editorBrightness = 0.3f;

    explicit CrxColourScheme (float brightness);

    float brightness;
    juce::Colour accent;        // look-and-feel accent: darkgrey brightened by b
    juce::Colour panel;         // buttons, knobs, combo boxes: charcoal brightened by b
    juce::Colour stepDisabled;  // disabled step buttons
    juce::Colour stepVolume;    // step volume sliders
    juce::Colour beatStrip;     // beat strips and their COPY and PASTE buttons

    // Step buttons alternate by groups of four: steps 0-3 panel, 4-7 panel darkened by 0.6, ...
    juce::Colour stepBase (int stepIndex) const;
};

} // namespace korvane
