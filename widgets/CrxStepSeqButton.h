#pragma once

#include "widgets/CrxLedLight.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{

class PluginParameter;

// One step's length type: NoStep, ShortStep, LongStep or StepLink. A click cycles forwards;
// a right-click (or a click with Shift, Ctrl or Alt) cycles backwards. The LED across its top
// shows the type; StepLink steps also show the link arrow.
class CrxStepSeqButton : public juce::Button,
                         private juce::Timer
{
public:
    enum StepType { noStep = 0, shortStep = 1, longStep = 2, stepLink = 3 };

    explicit CrxStepSeqButton (const PluginParameter* parameter = nullptr);
    ~CrxStepSeqButton() override;

    void setStepType (int type);
    int getStepType() const noexcept { return stepType; }
    void setStepTypeFromValue (float normalised);
    float getValueForStepType() const noexcept;

    static int stepTypeForValue (float normalised) noexcept;
    static float valueForStepType (int type) noexcept;

    void setLinkIcon (juce::Drawable* icon);
    void setColours (juce::Colour base, juce::Colour disabled);
    void setTypeLedColour (juce::Colour c);
    void setHoverTrackingEnabled (bool enabled);
    // The owner calls updateHover from its own tick instead: one timer for a whole screen.
    void stopOwnHoverTimer() { stopTimer(); }
    const PluginParameter* getParameterEntry() const noexcept { return parameterEntry; }

    // Hovered exactly when the component under the pointer is this button.
    void updateHover (const juce::Component* componentUnderMouse);
    bool isHovered() const noexcept { return hovered; }
    const CrxLedLight& getTypeLed() const noexcept { return typeLed; }

    juce::String getTooltip() override;
    void setTooltip (const juce::String& newTooltip) override;

protected:
    using juce::Button::clicked;
    void clicked (const juce::ModifierKeys&) override;
    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
    void resized() override;
    void enablementChanged() override;

private:
    // The type LED and the face for the current type and enablement.
    void showStepType();
    void timerCallback() override;

    const PluginParameter* parameterEntry;
    int stepType = shortStep;
    juce::Colour baseColour { juce::Colours::red };
    juce::Colour disabledColour { 0x00000000 };
    CrxLedLight typeLed;
    juce::Drawable* linkIcon = nullptr;
    bool hovered = false;
    bool hoverTrackingEnabled = true;
    juce::String tooltipText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrxStepSeqButton)
};

} // namespace korvane
