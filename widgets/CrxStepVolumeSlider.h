#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{

class PluginParameter;
class CrxStepSeqButton;

// One step's volume: a small vertical bar on a glossy body. The bar dims while the step of
// the same column is NoStep.
class CrxStepVolumeSlider : public juce::Slider
{
public:
    explicit CrxStepVolumeSlider (const PluginParameter* parameter = nullptr);

    void setLinkedStepButton (const CrxStepSeqButton* button);
    void setBarColour (juce::Colour c);
    juce::Colour getBarColour() const noexcept { return barColour; }
    const PluginParameter* getParameterEntry() const noexcept { return parameterEntry; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    juce::String getTooltip() override;
    void setTooltip (const juce::String& text) override;

private:
    void applySettings();

    const PluginParameter* parameterEntry;
    const CrxStepSeqButton* linkedStepButton = nullptr;
    juce::Colour barColour { juce::Colours::black };
    juce::String tooltipText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrxStepVolumeSlider)
};

} // namespace korvane
