/*
 * Draws a text button as a bare caption that brightens while hovered. Hover is found by polling
 * the pointer rather than through enter/exit events: either the button's own 70 ms timer or its
 * owner calls updateHover. Each change of hover or colour repaints. The text height follows the
 * height cached in resized.
 */
#include "widgets/CrxBorderlessTextButton.h"

namespace korvane
{

CrxBorderlessTextButton::CrxBorderlessTextButton()
{
    // Polling starts at construction, so an owner that drives updateHover itself must call
    // stopOwnHoverTimer.
    startTimer (70);
}

CrxBorderlessTextButton::~CrxBorderlessTextButton()
{
    stopTimer();
}

void CrxBorderlessTextButton::setTextColour (juce::Colour c)
{
    if (textColour != c)
    {
        textColour = c;
        repaint();
    }
}

void CrxBorderlessTextButton::updateHover (const juce::Component* componentUnderMouse)
{
    // Only an exact match counts, so a pointer over a child component reads as not hovered.
    const bool now = componentUnderMouse == this;
    if (now != hovered)
    {
        hovered = now;
        repaint();
    }
}

void CrxBorderlessTextButton::timerCallback()
{
    updateHover (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse());
}

void CrxBorderlessTextButton::resized()
{
    width = getWidth();
    height = getHeight();
}

void CrxBorderlessTextButton::paint (juce::Graphics& g)
{
    // Text height is 80% of the height cached by resized, e.g. a 20 px button gives 16 px text.
    g.setFont (g.getCurrentFont().withHeight (0.8f * (float) height));

    auto colour = textColour.brighter (0.4f);
    // A disabled caption is drawn at alpha 0.2. Hover still brightens it on top of that.
    if (! isEnabled())
        colour = colour.withAlpha (0.2f);
    if (hovered)
        colour = colour.brighter (1.0f);

    g.setColour (colour);
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, true);
}

} // namespace korvane
