#pragma once

#include "processor/PluginParameterList.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace korvane
{

// Presents one of the 350 host indices to hosts as a parameter object. The ID is the
// parameter's name, so saved automation stays bound to it; reserved slots get unique IDs but
// show the name "reserved".
class HostParameter final : public juce::AudioProcessorParameterWithID
{
public:
    HostParameter (PluginParameterList& list, int index);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }
    juce::String getText (float value, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    int getNumSteps() const override { return juce::AudioProcessor::getDefaultNumParameterSteps(); }
    bool isAutomatable() const override { return true; }
    bool isMetaParameter() const override { return false; }

    int getListIndex() const noexcept { return listIndex; }

private:
    static juce::String idFor (const PluginParameterList& list, int index);

    PluginParameterList& list;
    const int listIndex;
};

} // namespace korvane
