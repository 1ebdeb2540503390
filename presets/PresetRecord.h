#pragma once

#include "processor/PluginParameterList.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace korvane
{

// A preset record: a tree "Q7AudioPreset" with the properties "Q7PluginName" and
// "PresetName" and one "Parameter" child per host parameter ("ParameterName", "Value").
// Children are found by their "ParameterName"; their position does not matter.
namespace PresetRecord
{
    inline const juce::Identifier type { "Q7AudioPreset" };
    inline const juce::Identifier parameterType { "Parameter" };
    inline const juce::Identifier pluginName { "Q7PluginName" };
    inline const juce::Identifier presetName { "PresetName" };
    inline const juce::Identifier presetID { "PresetID" };
    inline const juce::Identifier presetType { "PresetType" };
    inline const juce::Identifier parameterName { "ParameterName" };
    inline const juce::Identifier value { "Value" };

    // The child naming the parameter, or an invalid tree. Tries the child at the parameter's
    // own position first, since records normally list parameters in index order.
    juce::ValueTree findParameterChild (const juce::ValueTree& record, const juce::String& name, int likelyPosition = -1);

    // A stored value as a normalised parameter value: text or number, clamped to 0..1;
    // nothing when it is missing or not a finite number.
    std::optional<float> readValue (const juce::var& stored);

    // A stored integer (text or number), saturated to the given range; the fallback when it
    // is missing or not a finite number.
    int readInteger (const juce::var& stored, int fallback, int minimum, int maximum);
}

// A new record of the plug-in `pluginName`, named `name`, that holds every parameter's present
// value.
juce::ValueTree createPresetRecord (const PluginParameterList& parameters, const juce::String& pluginName,
                                    const juce::String& name);

// Writes every parameter's present value into the record, in index order.
void capturePresetValues (juce::ValueTree& record, const PluginParameterList& parameters, juce::UndoManager* undo);

// Sets "Value" of the parameter's child (recorded when an undo manager is given); a missing
// child is added at the end without being recorded.
void writePresetValue (juce::ValueTree& record, const PluginParameterList& parameters, int index, float value, juce::UndoManager* undo);

// writePresetValue only where the record holds a different value (a missing child reads as 0),
// so that an unchanged value leaves no undo step.
void updatePresetValue (juce::ValueTree& record, const PluginParameterList& parameters, int index, float value, juce::UndoManager* undo);

// The parameter's value in the record: 0 when the record lacks it, -1 when there is no record.
float readPresetValue (const juce::ValueTree& record, const PluginParameterList& parameters, int index);

} // namespace korvane
