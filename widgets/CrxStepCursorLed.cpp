/*
 * Draws a dim charcoal bar as the unlit step cursor, with a glowing light child shown over it only
 * while lit. The child covers the whole component, ignores the mouse, and takes a corner size of a
 * sixth of the height from resized.
 */
#include "widgets/CrxStepCursorLed.h"

#include "widgets/CrxPalette.h"

namespace korvane
{

CrxStepCursorLed::CrxStepCursorLed()
{
    // A full-level light grey with full glow, hidden until setLit (true).
    cursorLight.setLedColour (juce::Colours::white.darker (0.3f));
    cursorLight.setLedLevel (1.0f);
    cursorLight.setGlowAlpha (1.0f);
    cursorLight.setInterceptsMouseClicks (false, false);
    addChildComponent (cursorLight);
}

void CrxStepCursorLed::setLit (bool on)
{
    lit = on;
    cursorLight.setVisible (on);
    repaint();
}

void CrxStepCursorLed::resized()
{
    cornerSize = (float) getHeight() / 6.0f;
    cursorLight.setLedCornerSize (cornerSize);
    cursorLight.setBounds (getLocalBounds());
}

void CrxStepCursorLed::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour (palette::charcoal.withAlpha (isEnabled() ? 0.3f : 0.1f));
    // The dim track spans 80% of the width and the middle quarter of the height (37.5% to 62.5%),
    // at 0.3 alpha or 0.1 when disabled; the lit bar, from 35% to 65%, covers it.
    g.fillRoundedRectangle (0.1f * w, 0.375f * h, 0.8f * w, 0.25f * h, cornerSize);
}

} // namespace korvane
