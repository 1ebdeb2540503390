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

// What JUCE's LV2 wrapper is given as the bypass parameter in place of Bypass itself. An LV2 host
// has a bypass switch of its own (the standard "enabled" port), and the wrapper writes that
// switch into the bypass parameter before every block and tells the host so, every block, even
// when nothing changed. This stand-in takes those writes and tells the host of Bypass only when
// Bypass changes:
// - while the host's bypass is on, Korvane is bypassed (a preset loaded or BYPASS clicked in
//   the meantime does not bring the sound back behind the host's back);
// - when the host's bypass goes off, so does Bypass;
// - while the host's bypass stays off, Bypass is Korvane's own: the editor's BYPASS and the
//   host's Bypass control set it, and a restored project keeps it.
// The stand-in belongs to no processor, so nothing hears of its writes directly; Bypass tells
// its listeners (and through the wrapper the host) when it changes. Audio thread only, as the
// wrapper calls it.
class HostBypassSwitch final : public juce::AudioProcessorParameter
{
public:
    explicit HostBypassSwitch (HostParameter& bypassParameter) : bypass (bypassParameter) {}

    float getValue() const override { return bypass.getValue(); }
    void setValue (float switchValue) override;
    float getDefaultValue() const override { return bypass.getDefaultValue(); }
    juce::String getName (int maximumStringLength) const override { return bypass.getName (maximumStringLength); }
    juce::String getLabel() const override { return {}; }
    juce::String getText (float value, int maximumStringLength) const override { return bypass.getText (value, maximumStringLength); }
    float getValueForText (const juce::String& text) const override { return bypass.getValueForText (text); }
    bool isBoolean() const override { return true; }

private:
    HostParameter& bypass;
    // The switch as last seen (1: the host bypasses). A host's switch starts at 0, so a restored
    // Bypass is kept while the host does not bypass.
    float lastSwitchValue = 0.0f;
};

} // namespace korvane
