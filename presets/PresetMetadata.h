#pragma once

#include <juce_core/juce_core.h>

namespace korvane
{

// The informational properties a saved preset carries, in the order they are set:
// "PluginVersion", "PresetType", "LastSaved", "Host", "InOutChannelConfig", "SampleRate",
// "OS", "Language", "Region", "User", "Device". Nothing reads them back.
juce::StringPairArray createPresetMetadata (const juce::String& pluginVersion, int numInputChannels, int numOutputChannels,
                                           double sampleRate);

} // namespace korvane
