#pragma once

#include "widgets/CrxBorderlessTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{

// A thin strip over one beat of four steps. Under the pointer it grows to full height and
// shows COPY and PASTE; a click on either flashes the strip and notifies the listeners, who
// ask getLastClickWasCopy() which one it was.
class CrxSlimBeatCommandsButton : public juce::Component,
                                  public juce::SettableTooltipClient,
                                  public juce::ChangeBroadcaster,
                                  private juce::Button::Listener,
                                  private juce::Timer
{
public:
    CrxSlimBeatCommandsButton();
    ~CrxSlimBeatCommandsButton() override;

    void setStripColour (juce::Colour c);
    juce::Colour getStripColour() const noexcept { return stripColour; }
    void flashNow();
    void setHoverTrackingEnabled (bool enabled) noexcept { hoverTrackingEnabled = enabled; }
    bool getLastClickWasCopy() const noexcept { return lastClickWasCopy; }
    bool isHovered() const noexcept { return hovered; }
    float getFlash() const noexcept { return flash; }

    CrxBorderlessTextButton& getCopyButton() noexcept { return copyButton; }
    CrxBorderlessTextButton& getPasteButton() noexcept { return pasteButton; }

    // One tick of the 70 ms timer with the given component under the pointer: follows the
    // hover (when tracking is on) and lets the flash fade.
    void tick (const juce::Component* componentUnderMouse);
    // The owner calls tick from its own 70 ms tick instead of the strip's and its buttons'
    // own timers: one timer for a whole screen.
    void stopOwnTimers();

    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void buttonClicked (juce::Button*) override;
    void timerCallback() override;

    CrxBorderlessTextButton copyButton, pasteButton;
    bool lastClickWasCopy = false;
    juce::Colour stripColour { juce::Colours::lightgrey };
    float flash = 0.0f;
    float flashDecay = 0.175f;
    bool hovered = false;
    bool hoverTrackingEnabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrxSlimBeatCommandsButton)
};

} // namespace korvane
