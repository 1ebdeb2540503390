/*
 * Fills a path with a vertical gradient from a lighter to a darker shade of the base colour, then
 * strokes a white highlight and a black outline whose opacity scales with the base colour's alpha.
 */
#include "widgets/CrxButtonShape.h"

namespace korvane
{

void drawButtonShape (juce::Graphics& g, const juce::Path& outline, juce::Colour base, float height, bool thickOutline)
{
    const float brightness = base.getBrightness();
    const float alpha = base.getFloatAlpha();

    g.setGradientFill (juce::ColourGradient (base.brighter (0.2f), 0.0f, 0.0f,
                                             base.darker (0.25f), 0.0f, height, false));
    g.fillPath (outline);

    // Skipping a zero height avoids dividing by it in the scale. The highlight grows with
    // brightness squared: brightness 0.5 at full alpha gives white at alpha 0.1.
    if (height > 0.0f)
    {
        g.setColour (juce::Colours::white.withAlpha (0.4f * alpha * brightness * brightness));
        // Shifts the outline down 1 px, then scales it vertically: y' = (y + 1)(h − 1.6)/h. For h
        // = 20 this maps y = 0 to 0.92 and y = 20 to 19.32, keeping the highlight inside the
        // shape.
        g.strokePath (outline, juce::PathStrokeType (1.0f),
                      juce::AffineTransform::translation (0.0f, 1.0f).scaled (1.0f, (height - 1.6f) / height));
    }

    g.setColour (juce::Colours::black.withAlpha (0.5f * alpha));
    g.strokePath (outline, juce::PathStrokeType (thickOutline ? 4.0f : 1.0f));
}

} // namespace korvane
