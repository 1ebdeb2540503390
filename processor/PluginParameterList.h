#pragma once

#include "processor/ParameterTable.h"
#include "processor/ValueText.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

namespace korvane
{

// One host parameter: a float normalised to 0..1 with a fixed name, default and display rule.
class PluginParameter
{
public:
    PluginParameter (int index, juce::String name, float defaultValue, ValueTextKind textKind);

    int getIndex() const noexcept { return index; }
    const juce::String& getName() const noexcept { return name; }
    float getDefaultValue() const noexcept { return defaultValue; }
    ValueTextKind getTextKind() const noexcept { return textKind; }
    bool refreshesEditor() const noexcept { return true; }

    float getValue() const noexcept { return value.load (std::memory_order_relaxed); }
    void storeValue (float v) noexcept { value.store (v, std::memory_order_relaxed); }

    juce::String getText() const { return textFor (getValue()); }
    juce::String textFor (float v) const { return juce::String (valueText (textKind, v)); }

private:
    const int index;
    const juce::String name;
    const float defaultValue;
    const ValueTextKind textKind;
    std::atomic<float> value;
};

// Receives every accepted parameter write; turns it into engine values.
class ParameterChangeHandler
{
public:
    virtual ~ParameterChangeHandler() = default;
    virtual void parameterChanged (int index, float value) = 0;
};

// The 300 named host parameters of the parameter table (processor/ParameterTable.h) in host
// index order, plus the 50 reserved indices the host is told about, and the four one-shot change
// flags the editor polls.
class PluginParameterList
{
public:
    static constexpr int numRegistered = ParameterTable::numRegistered;
    static constexpr int numHostParameters = ParameterTable::numHostParameters;
    static constexpr int numGlobal = ParameterTable::numGlobal;
    static constexpr int perPattern = ParameterTable::perPattern;
    static constexpr int numPatterns = ParameterTable::numPatterns;

    explicit PluginParameterList (ParameterChangeHandler* handler = nullptr);

    int getNumParameters() const noexcept { return numHostParameters; }
    juce::String getParameterName (int index) const;
    float getParameter (int index) const noexcept;
    juce::String getParameterText (int index) const;
    float getParameterDefaultValue (int index) const noexcept;
    ValueTextKind getTextKind (int index) const noexcept;

    // Stores the value, raises valuesChanged, presetNameChanged and undoStateChanged, then
    // runs the change routine. Indices outside 0..299 and non-finite values are ignored.
    void setParameter (int index, float value) noexcept;

    int indexOf (const juce::String& name) const;
    const PluginParameter* get (int index) const noexcept;

    // Runs the change routine once per parameter with its default, in index order.
    void applyDefaultsToEngine() noexcept;

    // Test-and-clear change flags.
    bool testAndClearValuesChanged() noexcept       { return valuesChanged.exchange (false); }
    bool testAndClearSampleRateChanged() noexcept   { return sampleRateChanged.exchange (false); }
    bool testAndClearPresetNameChanged() noexcept   { return presetNameChanged.exchange (false); }
    bool testAndClearUndoStateChanged() noexcept    { return undoStateChanged.exchange (false); }
    void flagSampleRateChanged() noexcept           { sampleRateChanged.store (true); }
    void flagPresetNameChanged() noexcept           { presetNameChanged.store (true); }
    void flagUndoStateChanged() noexcept            { undoStateChanged.store (true); }

    // Names of the table, for what addresses parameters by name (presets, the renderer).
    static juce::String patternLetter (int pattern) { return juce::String::charToString ((juce::juce_wchar) ParameterTable::patternLetter (pattern)); }
    static juce::String stepLengthName (int stepNumber, int pattern);
    static juce::String stepVolumeName (int stepNumber, int pattern);

private:

    ParameterChangeHandler* handler;
    std::vector<std::unique_ptr<PluginParameter>> parameters;
    std::unordered_map<juce::String, int> indexByName;
    std::atomic<bool> valuesChanged { false }, sampleRateChanged { false },
                      presetNameChanged { false }, undoStateChanged { false };
};

} // namespace korvane
