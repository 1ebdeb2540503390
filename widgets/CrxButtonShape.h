#pragma once

#include <juce_graphics/juce_graphics.h>

namespace korvane
{

// The glossy body shared by text buttons, step buttons and step volume sliders: a vertical
// gradient around the base colour, a faint inner highlight one pixel down, and a black outline
// (4 pixels wide when thickOutline is set, else 1).
void drawButtonShape (juce::Graphics& g, const juce::Path& outline, juce::Colour base, float height, bool thickOutline);

} // namespace korvane
