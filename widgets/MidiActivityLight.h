#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace korvane
{

// A small labelled light: "MIDI", lit for a moment whenever the owner says something arrived.
// A click hands over to onClick (the owner's MIDI settings).
class MidiActivityLight : public juce::Component,
                          public juce::SettableTooltipClient
{
public:
    MidiActivityLight();

    void setLit (bool shouldBeLit);
    bool isLit() const noexcept { return lit; }
    // The host gives no tempo (the gate stands still): the lamp glows orange, and the tooltip
    // says why.
    void setWarning (bool noTempo);
    bool isWarning() const noexcept { return warning; }
    void setTextColour (juce::Colour c) { textColour = c; repaint(); }

    std::function<void()> onClick;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    bool lit = false;
    bool warning = false;
    juce::String usualTooltip;
    juce::Colour textColour { juce::Colours::lightgrey };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiActivityLight)
};

} // namespace korvane
