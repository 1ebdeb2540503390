/*
 * Binds a rotary slider to an optional parameter entry for its value texts and adds its own mouse
 * handling. A press turns on unbounded pointer movement and records where it happened on screen.
 * Each drag turns fine velocity mode on or off from Shift. Release turns both off and puts the
 * pointer back at the recorded point. Ctrl-click is handled as a double-click.
 */
#include "widgets/CrxRotarySlider.h"

#include "processor/PlainNumber.h"
#include "processor/PluginParameterList.h"

namespace korvane
{

CrxRotarySlider::CrxRotarySlider (const PluginParameter* parameter)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox), parameterEntry (parameter)
{
    setMouseDragSensitivity (350);
    setVelocityBasedMode (false);
    // The key that swaps velocity mode is turned off, because mouseDrag sets the mode from Shift
    // itself.
    setVelocityModeParameters (1.0, 1, 0.01, false);
}

void CrxRotarySlider::mouseDown (const juce::MouseEvent& e)
{
    // A disabled knob gets only the base behaviour.
    if (! isEffectivelyEnabled())
    {
        juce::Slider::mouseDown (e);
        return;
    }

    if (e.mods.isCtrlDown())
    {
        // Handled as a double-click and not passed to the base, so no drag starts.
        mouseDoubleClick (e);
        return;
    }

    if (! e.source.isUnboundedMouseMovementEnabled())
        e.source.enableUnboundedMouseMovement (true);
    juce::Slider::mouseDown (e);
    // Recorded in screen coordinates after the base press, so mouseUp can put the pointer back
    // even though it moved without bound.
    mouseDownScreenPosition = localPointToGlobal (e.getPosition());
}

void CrxRotarySlider::mouseDrag (const juce::MouseEvent& e)
{
    // Checked on every drag event, so pressing or releasing Shift mid-drag takes effect at once.
    setVelocityBasedMode (e.mods.isShiftDown());
    if (isEffectivelyEnabled())
        juce::Slider::mouseDrag (e);
}

void CrxRotarySlider::mouseUp (const juce::MouseEvent& e)
{
    // Turned off before the base release, whether or not the knob is enabled.
    if (e.source.isUnboundedMouseMovementEnabled())
        e.source.enableUnboundedMouseMovement (false);
    juce::Slider::mouseUp (e);

    if (isEffectivelyEnabled())
    {
        setVelocityBasedMode (false);
        // Only where there is a screen with a pointer to move (not in a headless session).
        if (! juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            juce::Desktop::setMousePosition (mouseDownScreenPosition);
    }
}

juce::String CrxRotarySlider::getTextFromValue (double value)
{
    if (parameterEntry != nullptr)
        return parameterEntry->textFor ((float) value);
    // With a point in every locale, as the parameters' own texts are.
    return juce::String (PlainNumber::formatFixed (value, 2));
}

double CrxRotarySlider::getValueFromText (const juce::String& text)
{
    auto cleaned = text;
    // Leading plus signs are stripped, commas become points, and all but digits, points and minus
    // signs is dropped: "+1,5 dB" becomes "1.5".
    while (cleaned.startsWithChar ('+'))
        cleaned = cleaned.substring (1);
    cleaned = cleaned.replace (",", ".", true).retainCharacters ("0123456789.,-");

    if (parameterEntry != nullptr)
    {
        float value = 0.0f;
        if (valueFromText (parameterEntry->getTextKind(), cleaned.toStdString(), value))
            return (double) value;
        return getValue(); // unreadable text leaves the knob where it is
    }
    // Without a parameter the leading number is read, and text with no number gives 0.
    return cleaned.getDoubleValue();
}

} // namespace korvane
