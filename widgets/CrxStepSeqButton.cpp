/*
 * Turns a step's normalised value into one of four step types and back, shows the type on a child
 * LED and on the button's face, and cycles the type on clicks. Values fall into quarter bands, and
 * each type maps back to its band's centre, so a round trip keeps the type. A 70 ms timer polls
 * the pointer for the hover flag that paintButton uses, unless the owner stops it and calls
 * updateHover itself.
 */
#include "widgets/CrxStepSeqButton.h"

#include "widgets/CrxButtonShape.h"
#include "widgets/CrxPalette.h"

namespace korvane
{

CrxStepSeqButton::CrxStepSeqButton (const PluginParameter* parameter)
    : juce::Button ({}), parameterEntry (parameter)
{
    typeLed.setLedColour (palette::green);
    typeLed.setGlowAlpha (0.8f);
    // The LED lies over the button but lets clicks through, so a click on the LED still reaches
    // the button.
    typeLed.setInterceptsMouseClicks (false, false);
    addChildComponent (typeLed);
    stepType = shortStep;
    showStepType();
    startTimer (70);
}

CrxStepSeqButton::~CrxStepSeqButton()
{
    stopTimer();
}

int CrxStepSeqButton::stepTypeForValue (float v) noexcept
{
    if (v >= 0.0f && v < 0.25f) return noStep;
    if (v >= 0.25f && v < 0.5f) return shortStep;
    if (v >= 0.5f && v < 0.75f) return longStep;
    return stepLink; // v >= 0.75, negative values and anything unreadable
}

float CrxStepSeqButton::valueForStepType (int type) noexcept
{
    // Gives the centre of the type's quarter band after clamping the type to 0..3: type 2 gives
    // 0.125 + 0.5 = 0.625, which stepTypeForValue maps back to longStep.
    return 0.125f + 0.25f * (float) juce::jlimit (0, 3, type);
}

void CrxStepSeqButton::setStepType (int type)
{
    // The editor sets every step's type whenever any value changes: an unchanged one costs
    // no repaint.
    const int newType = juce::jlimit (0, 3, type);
    if (newType == stepType)
        return;
    stepType = newType;
    showStepType();
}

void CrxStepSeqButton::showStepType()
{
    // noStep or a disabled button hides the LED. shortStep shows it at level 0.3 and the other
    // types at full level, and stepLink also gets the stronger glow.
    typeLed.setVisible (stepType != noStep && isEnabled());
    typeLed.setLedLevel (stepType == shortStep ? 0.3f : 1.0f);
    typeLed.setGlowAlpha (stepType == stepLink ? 1.0f : 0.8f);
    repaint();
}

void CrxStepSeqButton::setStepTypeFromValue (float normalised)
{
    setStepType (stepTypeForValue (normalised));
}

float CrxStepSeqButton::getValueForStepType() const noexcept
{
    return valueForStepType (stepType);
}

void CrxStepSeqButton::setLinkIcon (juce::Drawable* icon)
{
    linkIcon = icon;
    repaint();
}

void CrxStepSeqButton::setColours (juce::Colour base, juce::Colour disabled)
{
    baseColour = base;
    disabledColour = disabled;
    repaint();
}

void CrxStepSeqButton::setTypeLedColour (juce::Colour c)
{
    typeLed.setLedColour (c);
    typeLed.repaint();
}

void CrxStepSeqButton::setHoverTrackingEnabled (bool enabled)
{
    hoverTrackingEnabled = enabled;
}

void CrxStepSeqButton::updateHover (const juce::Component* componentUnderMouse)
{
    // Repaints only when the flag flips, so polling on every tick costs nothing while the pointer
    // stays put.
    const bool now = componentUnderMouse == this;
    if (now != hovered)
    {
        hovered = now;
        repaint();
    }
}

void CrxStepSeqButton::timerCallback()
{
    if (hoverTrackingEnabled)
        updateHover (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse());
}

juce::String CrxStepSeqButton::getTooltip()
{
    return isEnabled() ? tooltipText : juce::String();
}

void CrxStepSeqButton::setTooltip (const juce::String& newTooltip)
{
    tooltipText = newTooltip;
}

void CrxStepSeqButton::clicked (const juce::ModifierKeys& mods)
{
    const bool backwards = mods.isRightButtonDown() || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown();
    // Adding 3 modulo 4 steps back one: backwards from noStep (0) gives stepLink (3), and forwards
    // from stepLink wraps to noStep.
    setStepType ((stepType + (backwards ? 3 : 1)) % 4);
}

void CrxStepSeqButton::enablementChanged()
{
    showStepType();
}

void CrxStepSeqButton::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // Example: a 40 x 32 button gives x 3.6, y 0.96, width 32.8 and height 11.2, rounded to whole
    // pixels.
    typeLed.setBounds (juce::Rectangle<float> (0.09f * w, 0.03f * h, w - 0.18f * w, 0.35f * h).toNearestInt());
    typeLed.setLedCornerSize (h / 16.0f);
}

void CrxStepSeqButton::paintButton (juce::Graphics& g, bool /*isMouseOver*/, bool isButtonDown)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const bool enabled = isEnabled();

    juce::Path outline;
    outline.addRoundedRectangle (0.0f, 0.0f, w, h, h / 8.0f);

    auto colour = isButtonDown ? baseColour.darker (0.4f) : baseColour;
    if (! enabled)
        colour = disabledColour.withAlpha (0.3f);

    // The hover highlight uses the polled hovered flag, not the isMouseOver argument, and only
    // while the button is enabled.
    drawButtonShape (g, outline, colour, h, hovered && enabled);

    // A disabled button shows only its faded body, with no inner strip and no link icon.
    if (! enabled)
        return;

    g.setColour (palette::green.withAlpha (0.1f));
    g.fillRoundedRectangle (0.11f * h, 0.17f * h, w - 0.22f * h, 0.085f * h, h / 15.0f);

    if (stepType == stepLink && linkIcon != nullptr)
        linkIcon->drawWithin (g, { 0.2f * w, 0.4f * h, 0.6f * w, 0.3f * h }, juce::RectanglePlacement::centred, 1.0f);
}

} // namespace korvane
