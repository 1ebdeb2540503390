/*
 * Draws a round lamp beside the word MIDI: green while lit, orange while warning, dim otherwise.
 * Clicks go to an owner callback. Both setters repaint only on a real change, and the warning
 * swaps in its own tooltip, restoring the earlier one when cleared.
 */
#include "widgets/MidiActivityLight.h"
#include "widgets/CrxPalette.h"

namespace korvane
{

MidiActivityLight::MidiActivityLight()
{
    setName ("MIDI");
    // Hover changes nothing in the drawing, so mouse activity needs no repaint.
    setRepaintsOnMouseActivity (false);
}

void MidiActivityLight::setLit (bool shouldBeLit)
{
    if (shouldBeLit == lit)
        return;
    lit = shouldBeLit;
    repaint();
}

void MidiActivityLight::setWarning (bool noTempo)
{
    if (noTempo == warning)
        return;
    warning = noTempo;
    if (warning)
    {
        // Kept here and put back when the warning clears.
        usualTooltip = getTooltip();
        setTooltip ("MIDI: no tempo from the host, so the gate stands still and patterns switch at once. "
                    "In an LV2 host, connect Korvane MIDI's MIDI input: the host sends its tempo there");
    }
    else
    {
        setTooltip (usualTooltip);
    }
    repaint();
}

void MidiActivityLight::paint (juce::Graphics& g)
{
    // The lamp and the word, centred as one.
    const auto bounds = getLocalBounds().toFloat().reduced (1.0f);
    const float lamp = bounds.getHeight() * 0.5f;
    const juce::Font font (bounds.getHeight() * 0.7f, juce::Font::bold);
    // The lamp and its gap take 1.6 lamp heights before the word: a reduced height of 20 gives
    // lamp 10, so 16 pixels plus the text width plus 2, clipped to the bounds.
    const float width = juce::jmin (bounds.getWidth(), lamp * 1.6f + font.getStringWidthFloat ("MIDI") + 2.0f);
    const auto area = bounds.withSizeKeepingCentre (width, bounds.getHeight());
    const auto lampArea = juce::Rectangle<float> (lamp, lamp).withCentre ({ area.getX() + lamp * 0.75f, area.getCentreY() });

    // Lit wins over the warning, so arriving MIDI still shows green while the tempo is missing.
    g.setColour (lit ? palette::green : warning ? palette::orange : palette::charcoal.brighter (0.3f));
    g.fillEllipse (lampArea);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (lampArea, 1.0f);

    g.setColour (lit ? juce::Colours::white : textColour);
    g.setFont (font);
    g.drawText ("MIDI", area.withTrimmedLeft (lamp * 1.6f).toNearestInt(), juce::Justification::centredLeft, false);
}

void MidiActivityLight::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

} // namespace korvane
