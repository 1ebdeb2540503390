/*
 * Reads and writes preset records. It finds parameter children, reads stored values leniently as
 * numbers or text, and creates, fills and updates records from the parameter list. Lookups try the
 * parameter's own index first and then search by name, so records with reordered or missing
 * children still work. Value changes go through the given undo manager, while a newly added child
 * never does.
 */
#include "presets/PresetRecord.h"
#include "processor/PlainNumber.h"

#include <cmath>

namespace korvane
{

juce::ValueTree PresetRecord::findParameterChild (const juce::ValueTree& record, const juce::String& name, int likelyPosition)
{
    // The guess is used only when it is in range; with the default of -1 the search by name runs
    // at once.
    if (likelyPosition >= 0 && likelyPosition < record.getNumChildren())
    {
        auto child = record.getChild (likelyPosition);
        // The child at that position is taken only when it names this parameter, so a record in
        // another order still finds the right child.
        if (child.getProperty (parameterName).toString() == name)
            return child;
    }
    return record.getChildWithProperty (parameterName, name);
}

static std::optional<double> readNumber (const juce::var& stored)
{
    // Only scalar vars count: numbers, booleans and text. Containers, binary data and methods read
    // as absent.
    if (stored.isVoid() || stored.isUndefined() || stored.isObject() || stored.isArray() || stored.isBinaryData() || stored.isMethod())
        return std::nullopt;
    // Text as written by any build, also one that ran in a decimal-comma locale ("0,375").
    const double d = stored.isString() ? PlainNumber::parseLeading (stored.toString().toStdString()).value_or (0.0) : (double) stored;
    if (! std::isfinite (d))
        return std::nullopt;
    return d;
}

std::optional<float> PresetRecord::readValue (const juce::var& stored)
{
    const auto d = readNumber (stored);
    if (! d.has_value())
        return std::nullopt;
    // Clamped only after the finiteness check, so 1.5 reads as 1.0 and -0.2 reads as 0.0.
    return (float) juce::jlimit (0.0, 1.0, *d);
}

int PresetRecord::readInteger (const juce::var& stored, int fallback, int minimum, int maximum)
{
    const auto d = readNumber (stored);
    if (! d.has_value())
        return fallback;
    // Truncates toward zero, then clamps in double so the cast cannot overflow. For example 7.9
    // gives 7, -2.5 gives -2, and 1e12 with a maximum of 100 gives 100.
    return (int) juce::jlimit ((double) minimum, (double) maximum, std::trunc (*d));
}

juce::ValueTree createPresetRecord (const PluginParameterList& parameters, const juce::String& pluginName,
                                    const juce::String& name)
{
    juce::ValueTree record (PresetRecord::type);
    record.setProperty (PresetRecord::pluginName, pluginName, nullptr);
    record.setProperty (PresetRecord::presetName, name, nullptr);

    // A fresh record: one child per parameter in index order, nothing to look up.
    for (int i = 0; i < PluginParameterList::numRegistered; ++i)
    {
        juce::ValueTree child (PresetRecord::parameterType);
        child.setProperty (PresetRecord::parameterName, parameters.getParameterName (i), nullptr);
        // Set with no undo manager, so building a record leaves no undo step.
        child.setProperty (PresetRecord::value, parameters.getParameter (i), nullptr);
        record.appendChild (child, nullptr);
    }
    return record;
}

void capturePresetValues (juce::ValueTree& record, const PluginParameterList& parameters, juce::UndoManager* undo)
{
    for (int i = 0; i < PluginParameterList::numRegistered; ++i)
        writePresetValue (record, parameters, i, parameters.getParameter (i), undo);
}

namespace
{
    // A missing parameter child, added at the end without being recorded.
    void appendParameterChild (juce::ValueTree& record, const juce::String& name, float value)
    {
        juce::ValueTree fresh (PresetRecord::parameterType);
        fresh.setProperty (PresetRecord::parameterName, name, nullptr);
        fresh.setProperty (PresetRecord::value, value, nullptr);
        record.appendChild (fresh, nullptr);
    }
}

void writePresetValue (juce::ValueTree& record, const PluginParameterList& parameters, int index, float value, juce::UndoManager* undo)
{
    const auto* parameter = parameters.get (index);
    // An invalid record or an index outside the list writes nothing.
    if (! record.isValid() || parameter == nullptr)
        return;

    // The index doubles as the child's likely position.
    auto child = PresetRecord::findParameterChild (record, parameter->getName(), index);
    if (child.isValid())
        child.setProperty (PresetRecord::value, value, undo);
    else
        appendParameterChild (record, parameter->getName(), value);
}

void updatePresetValue (juce::ValueTree& record, const PluginParameterList& parameters, int index, float value, juce::UndoManager* undo)
{
    const auto* parameter = parameters.get (index);
    if (! record.isValid() || parameter == nullptr)
        return;

    // A missing child reads as 0, as in readPresetValue.
    auto child = PresetRecord::findParameterChild (record, parameter->getName(), index);
    // The comparison uses the clamped float reading. A stored 1.2 therefore equals a value of 1.0
    // and records no step. Writing 0 for a parameter whose child is missing adds nothing, because
    // the missing child already reads as 0.
    if (PresetRecord::readValue (child.getProperty (PresetRecord::value)).value_or (0.0f) == value)
        return;

    if (child.isValid())
        child.setProperty (PresetRecord::value, value, undo);
    else
        appendParameterChild (record, parameter->getName(), value);
}

float readPresetValue (const juce::ValueTree& record, const PluginParameterList& parameters, int index)
{
    if (! record.isValid())
        return -1.0f;
    const auto* parameter = parameters.get (index);
    if (parameter == nullptr)
        return 0.0f;
    const auto child = PresetRecord::findParameterChild (record, parameter->getName(), index);
    // A child without a readable value reads as 0.
    return PresetRecord::readValue (child.getProperty (PresetRecord::value)).value_or (0.0f);
}

} // namespace korvane
