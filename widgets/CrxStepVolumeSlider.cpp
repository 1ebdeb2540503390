/*
 * A vertical 0 to 1 slider in steps of 0.01 with no text box. It paints its own bar on a
 * button-shaped body and dims the bar while the linked step button is noStep. It ignores any drag
 * whose pointer lies outside its width.
 */
#include "widgets/CrxStepVolumeSlider.h"

#include "widgets/CrxButtonShape.h"
#include "widgets/CrxStepSeqButton.h"

namespace korvane
{

CrxStepVolumeSlider::CrxStepVolumeSlider (const PluginParameter* parameter)
    : parameterEntry (parameter)
{
    applySettings();
}

void CrxStepVolumeSlider::applySettings()
{
    setSliderStyle (juce::Slider::LinearVertical);
    setRange (0.0, 1.0, 0.01);
    setMouseDragSensitivity (50);
    setVelocityBasedMode (false);
    setVelocityModeParameters (1.0, 1, 0.001, false);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 1, 1);
}

void CrxStepVolumeSlider::setLinkedStepButton (const CrxStepSeqButton* button)
{
    linkedStepButton = button;
    repaint();
}

void CrxStepVolumeSlider::setBarColour (juce::Colour c)
{
    barColour = c;
    repaint();
}

void CrxStepVolumeSlider::mouseDown (const juce::MouseEvent& e) { juce::Slider::mouseDown (e); }
void CrxStepVolumeSlider::mouseUp (const juce::MouseEvent& e)   { juce::Slider::mouseUp (e); }

void CrxStepVolumeSlider::mouseDrag (const juce::MouseEvent& e)
{
    // A drag that has left the slider sideways is a stroke across the other sliders (the main
    // screen sets each to the pointer's height): this one keeps the height it had when the
    // pointer left it, and follows again only when the pointer comes back over it.
    if (isEnabled() && e.position.x >= 0.0f && e.position.x < (float) getWidth())
        juce::Slider::mouseDrag (e);
}

void CrxStepVolumeSlider::resized()
{
    // Reapplies the style, range and drag settings on every layout, before the slider lays itself
    // out.
    applySettings();
    juce::Slider::resized();
}

juce::String CrxStepVolumeSlider::getTooltip()
{
    return isEnabled() ? tooltipText : juce::String();
}

void CrxStepVolumeSlider::setTooltip (const juce::String& text)
{
    tooltipText = text;
}

void CrxStepVolumeSlider::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float v = (float) getValue();
    const bool enabled = isEnabled();

    juce::Path outline;
    outline.addRoundedRectangle (0.0f, 0.0f, w, h, h / 8.0f);
    drawButtonShape (g, outline, enabled ? barColour : barColour.withAlpha (0.3f), h, false);

    // A disabled slider draws only its faded body, with no bar.
    if (! enabled)
        return;

    // With no linked button, the bar is never dimmed.
    const bool dimmed = linkedStepButton != nullptr && linkedStepButton->getStepType() == CrxStepSeqButton::noStep;
    const float a = dimmed ? 0.3f : 1.0f;

    // The bar reaches at most 0.75 of the height and ends h/8 above the bottom. With h 80 and
    // value 0.5, it is 30 high with its top at 80 - 30 - 10 = 40. At value 1, its top is at 10.
    const float barHeight = v * 0.75f * h;
    const float top = h - barHeight - h / 8.0f;

    g.setGradientFill (juce::ColourGradient (juce::Colours::lightgrey.darker (0.2f).withAlpha (a), 0.0f, 0.0f,
                                             barColour.brighter (0.1f).withAlpha (a), 0.0f, h, false));
    g.fillRect (0.25f * w, top, 0.5f * w, barHeight);

    g.setColour (juce::Colours::white.withAlpha (a));
    // A white cap, 5% of the height tall, marks the bar's top edge.
    g.fillRect (0.25f * w, top, 0.5f * w, 0.05f * h);
}

} // namespace korvane
