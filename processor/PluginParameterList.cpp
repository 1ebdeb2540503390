#include "processor/PluginParameterList.h"

#include <cmath>

namespace korvane
{

PluginParameter::PluginParameter (int i, juce::String n, float d, ValueTextKind kind)
    : index (i), name (std::move (n)), defaultValue (d), textKind (kind), value (d)
{
}

juce::String PluginParameterList::stepLengthName (int stepNumber, int pattern)
{
    return "StepLength-" + juce::String (stepNumber).paddedLeft ('0', 2) + "-" + patternLetter (pattern);
}

juce::String PluginParameterList::stepVolumeName (int stepNumber, int pattern)
{
    return "StepVolume-" + juce::String (stepNumber).paddedLeft ('0', 2) + "-" + patternLetter (pattern);
}

PluginParameterList::PluginParameterList (ParameterChangeHandler* h) : handler (h)
{
    using K = ValueTextKind;
    parameters.reserve (numRegistered);

    add ("Bypass",          0.0f,  K::BypassState);
    add ("MuteAll",         0.0f,  K::MuteAllState);
    add ("InputGain",       0.5f,  K::GainDb);
    add ("Mix",             1.0f,  K::Percent);
    add ("OutputGain",      0.5f,  K::GainDb);
    add ("Attack",          0.0f,  K::SquaredPercent);
    add ("Hold",            0.22f, K::SquaredPercent);
    add ("Decay",           0.22f, K::SquaredPercent);
    add ("Sustain",         0.95f, K::Percent);
    add ("Release",         0.17f, K::SquaredPercent);
    add ("Swing",           0.15f, K::SquaredPercent);
    add ("MakeUpGain",      0.5f,  K::GainDb);
    add ("TimeOffset",      0.5f,  K::BipolarPercent);
    add ("ShortStepLength", 0.9f,  K::PercentFromOne);
    add ("LongStepLength",  0.9f,  K::PercentFromFifty);
    add ("LowpassActive",   0.0f,  K::OnOff);
    add ("LowpassCutoff",   1.0f,  K::Percent);
    add ("LowpassReso",     0.0f,  K::Percent);
    add ("DriveActive",     0.0f,  K::OnOff);
    add ("DriveInputGain",  0.0f,  K::DriveGainDb);
    add ("DriveOutputGain", 0.5f,  K::GainDb);
    add ("EchoActive",      0.0f,  K::OnOff);
    add ("EchoLevel",       0.4f,  K::Percent);
    add ("EchoFeedback",    0.4f,  K::FeedbackPercent);
    add ("EchoTypeNormal",  0.4f,  K::EchoTime);
    add ("EchoTypeTriplet", 0.9f,  K::EchoTime);
    add ("EchoPingPong",    1.0f,  K::OnOff);
    add ("PatternSelect",   0.0f,  K::PatternLetter);

    for (int p = 0; p < numPatterns; ++p)
    {
        const auto letter = patternLetter (p);
        add (("PatternLength-" + letter).toRawUTF8(), 1.0f, K::PatternBeats);
        add (("TripletMode-" + letter).toRawUTF8(), 0.0f, K::OnOff);

        for (int step = 1; step <= 16; ++step)
        {
            add (stepLengthName (step, p).toRawUTF8(), 0.375f, K::StepType);
            add (stepVolumeName (step, p).toRawUTF8(), 1.0f, K::Percent);
        }
    }

    jassert ((int) parameters.size() == numRegistered);
}

void PluginParameterList::add (const char* name, float defaultValue, ValueTextKind kind)
{
    const int index = (int) parameters.size();
    parameters.push_back (std::make_unique<PluginParameter> (index, juce::String (name), defaultValue, kind));
    indexByName.emplace (juce::String (name), index);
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

    parameters[(size_t) index]->storeValue (value);
    valuesChanged.store (true);
    presetNameChanged.store (true);
    undoStateChanged.store (true);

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
    if (handler == nullptr)
        return;
    for (const auto& p : parameters)
        handler->parameterChanged (p->getIndex(), p->getDefaultValue());
}

} // namespace korvane
