#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{

class PluginParameter;

// A rotary knob dragged vertically (350 pixels for the full range, Shift for fine steps,
// Ctrl-click for the double-click value). The pointer is hidden while dragging and comes back
// where the drag began. Its texts follow the bound parameter's own value-text rule.
class CrxRotarySlider : public juce::Slider
{
public:
    explicit CrxRotarySlider (const PluginParameter* parameter = nullptr);

    const PluginParameter* getParameterEntry() const noexcept { return parameterEntry; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

private:
    bool isEffectivelyEnabled() const { return isEnabled(); }

    const PluginParameter* parameterEntry;
    juce::Point<int> mouseDownScreenPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrxRotarySlider)
};

} // namespace korvane
