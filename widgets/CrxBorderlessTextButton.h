#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{

// A caption without background or border that lights up while the pointer is over it.
class CrxBorderlessTextButton : public juce::TextButton,
                                private juce::Timer
{
public:
    CrxBorderlessTextButton();
    ~CrxBorderlessTextButton() override;

    void setTextColour (juce::Colour c);
    juce::Colour getTextColour() const noexcept { return textColour; }
    bool isHovered() const noexcept { return hovered; }

    // Follows the pointer: hovered exactly when the component under it is this button.
    void updateHover (const juce::Component* componentUnderMouse);
    // The owner calls updateHover from its own tick instead.
    void stopOwnHoverTimer() { stopTimer(); }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;

    juce::Colour textColour { juce::Colours::lightgrey };
    bool hovered = false;
    int width = 0, height = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrxBorderlessTextButton)
};

} // namespace korvane
