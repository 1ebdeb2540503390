/*
 * Draws a bar whose glow is a drop-shadow effect centred on the component. Level, glow alpha and
 * size all go through updateGlow, which rebuilds the shadow and repaints, and the two setters do
 * nothing when the value is unchanged.
 */
#include "widgets/CrxLedLight.h"

namespace korvane
{

CrxLedLight::CrxLedLight()
{
    // Replaced by updateGlow at the first resize, which sets the radius from the width.
    glow.setShadowProperties (juce::DropShadow (juce::Colour (0x90000000), 4, { 0, 0 }));
    setComponentEffect (&glow);
}

CrxLedLight::~CrxLedLight()
{
    // The effect is detached before the glow member it points to is destroyed.
    setComponentEffect (nullptr);
}

void CrxLedLight::setLedLevel (float level)
{
    if (level == ledLevel)
        return;
    ledLevel = level;
    updateGlow();
}

void CrxLedLight::setGlowAlpha (float alpha)
{
    if (alpha == glowAlpha)
        return;
    glowAlpha = alpha;
    updateGlow();
}

void CrxLedLight::updateGlow()
{
    // Integer radius of half the width, at least 1: a 30-pixel-wide light gets 15, and a 0- or
    // 1-pixel one gets 1.
    glow.setShadowProperties (juce::DropShadow (juce::Colours::white.withAlpha (glowAlpha), juce::jmax (1, width / 2), { 0, 0 }));
    repaint();
}

void CrxLedLight::resized()
{
    width = getWidth();
    height = getHeight();
    updateGlow();
}

void CrxLedLight::paint (juce::Graphics& g)
{
    const float w = (float) width, h = (float) height;
    const juce::Rectangle<float> bar (0.1f * w, 0.35f * h, 0.8f * w, 0.3f * h);

    // Below full level, the gradient runs from full colour at x = 0.8·level·w to transparent at
    // 0.64·w; for example, level 0.5 on w = 100 is opaque at 40 and clear at 64.
    if (ledLevel == 1.0f)
        g.setColour (ledColour);
    else
        g.setGradientFill (juce::ColourGradient (ledColour, ledLevel * 0.8f * w, 1.0f,
                                                 ledColour.withAlpha (0.0f), 0.64f * w, 1.0f, false));
    g.fillRoundedRectangle (bar, ledCornerSize);
}

} // namespace korvane
