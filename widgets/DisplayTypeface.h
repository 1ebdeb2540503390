#pragma once

#include <juce_graphics/juce_graphics.h>

namespace korvane
{

// The condensed display family carried with the plug-in (regular and italic faces), loaded
// once from the embedded font files and shared by every editor that is open.
enum class DisplayFace { regular, italic };

// Owners of display fonts hold one of these (through juce::SharedResourcePointer) so that
// the faces are read from the embedded files once per session of open editors.
struct DisplayTypefaces
{
    DisplayTypefaces();
    juce::Typeface::Ptr regular, italic;
};

juce::Typeface::Ptr getDisplayTypeface (DisplayFace face);

// A font on the display typeface at the given height (ascent plus descent).
juce::Font makeDisplayFont (DisplayFace face, float height);

} // namespace korvane
