/*
 * Builds one PluginParameter for each registered table entry, in index order, together with a
 * lookup from name to index. It answers host queries by index and passes accepted writes on to the
 * change handler. Indices from numRegistered up to numHostParameters are named "reserved", and
 * value queries on them return zero, empty text or Percent, just as for any index outside the
 * list.
 */
#include "processor/PluginParameterList.h"

#include <cmath>

namespace korvane
{

PluginParameter::PluginParameter (int i, juce::String n, float d, ValueTextKind kind)
    : index (i), name (std::move (n)), defaultValue (d), textKind (kind), value (d)
{
}

namespace
{
    // The step parameter's name, or none outside the table.
    juce::String stepParameterName (PatternParameter what, int stepNumber, int pattern)
    {
        // stepNumber starts at 1, while the table's step index starts at 0, so one is subtracted
        // when the table is asked.
        if (stepNumber < 1 || stepNumber > ParameterTable::stepsPerPattern || pattern < 0 || pattern >= ParameterTable::numPatterns)
            return {};
        return ParameterTable::definition (ParameterTable::indexOf (what, pattern, stepNumber - 1)).name;
    }
}

juce::String PluginParameterList::stepLengthName (int stepNumber, int pattern)
{
    return stepParameterName (PatternParameter::stepLength, stepNumber, pattern);
}

juce::String PluginParameterList::stepVolumeName (int stepNumber, int pattern)
{
    return stepParameterName (PatternParameter::stepVolume, stepNumber, pattern);
}

PluginParameterList::PluginParameterList (ParameterChangeHandler* h) : handler (h)
{
    parameters.reserve (numRegistered);
    for (int index = 0; index < numRegistered; ++index)
    {
        const auto& definition = ParameterTable::definition (index);
        parameters.push_back (std::make_unique<PluginParameter> (index, juce::String (definition.name), definition.defaultValue,
                                                                 definition.text));
        // emplace keeps an existing entry, so if a name is repeated, the first index found keeps
        // it.
        indexByName.emplace (juce::String (definition.name), index);
    }
}

juce::String PluginParameterList::getParameterName (int index) const
{
    if (index >= 0 && index < numRegistered)
        return parameters[(size_t) index]->getName();
    if (index >= numRegistered && index < numHostParameters)
        return "reserved";
    return "invalid parameter";
}

const PluginParameter* PluginParameterList::get (int index) const noexcept
{
    // Every query below relies on this null for indices outside the registered list and returns
    // its own fallback.
    return index >= 0 && index < numRegistered ? parameters[(size_t) index].get() : nullptr;
}

float PluginParameterList::getParameter (int index) const noexcept
{
    const auto* p = get (index);
    return p != nullptr ? p->getValue() : 0.0f;
}

juce::String PluginParameterList::getParameterText (int index) const
{
    const auto* p = get (index);
    return p != nullptr ? p->getText() : juce::String();
}

float PluginParameterList::getParameterDefaultValue (int index) const noexcept
{
    const auto* p = get (index);
    return p != nullptr ? p->getDefaultValue() : 0.0f;
}

ValueTextKind PluginParameterList::getTextKind (int index) const noexcept
{
    const auto* p = get (index);
    return p != nullptr ? p->getTextKind() : ValueTextKind::Percent;
}

void PluginParameterList::setParameter (int index, float value) noexcept
{
    if (index < 0 || index >= numRegistered || ! std::isfinite (value))
        return;

    // The value is stored before the handler runs, so a handler that reads getParameter already
    // sees the new value. Of the change flags, only valuesChanged is raised here.
    parameters[(size_t) index]->storeValue (value);
    valuesChanged.store (true);

    if (handler != nullptr)
        handler->parameterChanged (index, value);
}

int PluginParameterList::indexOf (const juce::String& name) const
{
    const auto it = indexByName.find (name);
    return it != indexByName.end() ? it->second : -1;
}

void PluginParameterList::applyDefaultsToEngine() noexcept
{
    // The defaults are only sent to the handler; the values the parameters hold are left as they
    // are.
    if (handler == nullptr)
        return;
    for (const auto& p : parameters)
        handler->parameterChanged (p->getIndex(), p->getDefaultValue());
}

} // namespace korvane
