/*
 * Maps the host's parameter objects onto PluginParameterList by index, and filters the LV2
 * wrapper's per-block bypass writes.
 */
#include "plugin/HostParameter.h"

namespace korvane
{

// Indices from numRegistered on get the ID reserved followed by the index, so each ID stays
// unique.
juce::String HostParameter::idFor (const PluginParameterList& list, int index)
{
    if (index < PluginParameterList::numRegistered)
        return list.getParameterName (index);
    return "reserved" + juce::String (index);
}

HostParameter::HostParameter (PluginParameterList& l, int index)
    : juce::AudioProcessorParameterWithID (juce::ParameterID (idFor (l, index), 1), l.getParameterName (index)),
      list (l), listIndex (index)
{
}

float HostParameter::getValue() const { return list.getParameter (listIndex); }

void HostParameter::setValue (float newValue)
{
    // Some wrappers set a parameter again before every block (LV2's bypass from the host's
    // "enabled" port); an unchanged value must not look like a change to the editor.
    if (newValue != list.getParameter (listIndex))
        list.setParameter (listIndex, newValue);
}

float HostParameter::getDefaultValue() const { return list.getParameterDefaultValue (listIndex); }

juce::String HostParameter::getName (int maximumStringLength) const
{
    return list.getParameterName (listIndex).substring (0, juce::jmax (0, maximumStringLength));
}

juce::String HostParameter::getText (float value, int maximumStringLength) const
{
    const auto* p = list.get (listIndex);
    if (p == nullptr)
        return {};
    return p->textFor (value).substring (0, juce::jmax (0, maximumStringLength));
}

float HostParameter::getValueForText (const juce::String& text) const
{
    const auto* p = list.get (listIndex);
    if (p == nullptr)
        return 0.0f;

    // The current value is the starting point and is returned as it is if valueFromText does not
    // set it; a missing entry gives 0.
    float value = p->getValue();
    valueFromText (p->getTextKind(), text.trim().toStdString(), value);
    return value;
}

void HostBypassSwitch::setValue (float switchValue)
{
    // A host switch of 1 pushes 1 into Bypass whenever the two differ. A switch from 1 to 0 pushes
    // 0 once. While it stays 0 nothing is pushed, so Bypass stays as the editor or a restore left
    // it.
    const bool hostBypasses = switchValue > 0.5f;
    const bool switched = switchValue != lastSwitchValue;
    lastSwitchValue = switchValue;
    if ((hostBypasses || switched) && switchValue != bypass.getValue())
        bypass.setValueNotifyingHost (switchValue);
}

} // namespace korvane
