/*
 * Keeps each registered component, its rectangle, anchor bits and scaled flag in parallel vectors
 * by index. layoutAll sets the height and scale and places every entry through boundsFor, and
 * drawPanel draws in the same units.
 */
#include "editor/ProportionalLayout.h"

namespace korvane
{

ProportionalLayout::ProportionalLayout (float display, float ratio, float aspect)
    : height (ratio * display), displayHeight (display), defaultRatio (ratio), aspectRatio (aspect)
{
}

void ProportionalLayout::addComponent (juce::Component* component, float x, float y, float w, float h, int anchorBits, bool isScaled)
{
    components.push_back (component);
    rects.push_back ({ x, y, w, h });
    anchors.push_back (anchorBits);
    scaled.push_back (isScaled);
}

juce::Rectangle<int> ProportionalLayout::boundsFor (size_t i) const
{
    const float H = height, W = aspectRatio * H;
    const auto r = rects[i];
    const int a = anchors[i];
    float x = r.getX(), y = r.getY();

    if ((a & 3) == 3)  x = 0.5f - 0.5f * r.getWidth();
    else if (a & 2)    x = 1.0f - x;
    if ((a & 12) == 12) y = 0.5f - 0.5f * r.getHeight();
    else if (a & 8)     y = 1.0f - y;

    const int px = juce::roundToInt (x * W), py = juce::roundToInt (y * H);
    if (! scaled[i])
        return { px, py, juce::roundToInt (r.getWidth() * W), juce::roundToInt (r.getHeight() * H) };
    return { px, py, juce::roundToInt (scale * displayHeight * r.getWidth()), juce::roundToInt (scale * displayHeight * r.getHeight()) };
}

void ProportionalLayout::layoutAll (float newHeight)
{
    height = newHeight;
    // Scale is 1 at the starting height; a scaled entry's size is scale × displayHeight × its
    // fraction, whatever the aspect.
    scale = newHeight / displayHeight / defaultRatio;
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i] != nullptr)
            components[i]->setBounds (boundsFor (i));
}

void ProportionalLayout::drawPanel (juce::Graphics& g, float x, float y, float w, float h) const
{
    const float H = height, A = aspectRatio;
    const juce::Rectangle<float> area (x * A * H, y * H, w * A * H, h * H);
    g.setColour (panelFill);
    g.fillRoundedRectangle (area, cornerFactor * H);
    g.setColour (panelOutline);
    g.drawRoundedRectangle (area, cornerFactor * H, 1.0f);
}

} // namespace korvane
