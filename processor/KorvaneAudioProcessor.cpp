/*
 * Connects the engine to the host and the editor. The constructor registers one HostParameter per
 * host index and copies the list's defaults into the engine. Changes made on the list come back
 * through parameterChanged into engine and patterns. Editor edits go through
 * setParameterFromEditor, so the host hears them and may get a new undo step and a modified
 * preset. setInternalValue mirrors some keyed values into the atomic controls read elsewhere.
 * State is an XML record of the registered parameters by name.
 */
#include "processor/KorvaneAudioProcessor.h"
#include "editor/KorvaneAudioProcessorEditor.h"

namespace korvane
{

KorvaneAudioProcessor::KorvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // Parameters: the 300 named ones, then the 50 reserved host indices.
    parameterList = std::make_unique<PluginParameterList> (static_cast<ParameterChangeHandler*> (this));
    // Host index i is list index i; the raw pointer is kept before release hands ownership to the
    // host, so getHostParameter and getBypassParameter can still reach the object.
    for (int i = 0; i < PluginParameterList::numHostParameters; ++i)
    {
        auto parameter = std::make_unique<HostParameter> (*parameterList, i);
        hostParameters[(size_t) i] = parameter.get();
        addParameter (parameter.release());
    }
    // Runs after every parameter exists, so the engine starts from the list's defaults.
    parameterList->applyDefaultsToEngine();

    currentPreset = juce::ValueTree ("Q7AudioPreset");
    currentPreset.setProperty ("Q7PluginName", "Korvane", nullptr);
    currentPreset.setProperty ("PresetName", "Default", nullptr);

    internalValues = std::make_unique<InternalValueStore>();

    // Starts an undo step, so the first edit is not grouped with anything done while constructing.
    undoManager.beginNewTransaction();
}

KorvaneAudioProcessor::~KorvaneAudioProcessor() = default;

bool KorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    // Input and output must match, so mono feeds mono and stereo feeds stereo.
    if (in != out)
        return false;
    return in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo();
}

void KorvaneAudioProcessor::prepareToPlay (double, int)
{
    // Sample rate and block size are not used here; the only effect is a resync request.
    controls.resyncRequested.store (true);
}

void KorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const bool mono = getTotalNumInputChannels() == 1;
    // Written on every block as 1.0 or 0.0, so the stored value follows the current layout.
    internalValues->setValueAt (InternalValueStore::inputSignalIsMono, juce::var (mono ? 1.0 : 0.0));
    juce::ignoreUnused (buffer);
}

juce::AudioProcessorEditor* KorvaneAudioProcessor::createEditor()
{
    return new KorvaneAudioProcessorEditor (*this);
}

juce::AudioProcessorParameter* KorvaneAudioProcessor::getBypassParameter() const
{
    // Host index 0 doubles as the bypass switch.
    return hostParameters[0];
}

HostParameter* KorvaneAudioProcessor::getHostParameter (int index) const noexcept
{
    // Any index outside the host range gives nullptr, which callers must check.
    return index >= 0 && index < PluginParameterList::numHostParameters ? hostParameters[(size_t) index] : nullptr;
}

void KorvaneAudioProcessor::parameterChanged (int index, float value)
{
    applyParameterToEngine (index, value, engine, patterns);
}

//==============================================================================
void KorvaneAudioProcessor::setParameterFromEditor (int index, float value, bool beginTransaction, bool markModified)
{
    auto* parameter = getHostParameter (index);
    // Reserved indices from numRegistered up to numHostParameters are refused along with unknown
    // ones.
    if (parameter == nullptr || index >= PluginParameterList::numRegistered)
        return;

    // setValueNotifyingHost sets the parameter and tells the host's listeners.
    parameter->setValueNotifyingHost (value);

    // With beginTransaction, the undo manager starts a new step after the value is set.
    if (beginTransaction)
        undoManager.beginNewTransaction();
    if (markModified)
        presetModified.store (true);
}

void KorvaneAudioProcessor::selectPattern (int n)
{
    // Only patterns 0 to 7 are accepted, and choosing the selected one does nothing.
    if (n == getSelectedPattern() || n < 0 || n > 7)
        return;
    // Maps to the parameter's 0..1 range: pattern 3 becomes 3 / 7, about 0.4286.
    setParameterFromEditor (parameterList->indexOf ("PatternSelect"), (float) n / 7.0f, false, true);
    undoManager.beginNewTransaction();
}

void KorvaneAudioProcessor::setStepVolume (int stepNumber, float value)
{
    // The parameter name is built from the step and the pattern selected now, so the edit goes to
    // that pattern.
    setParameterFromEditor (parameterList->indexOf (PluginParameterList::stepVolumeName (stepNumber, getSelectedPattern())), value, false, true);
}

void KorvaneAudioProcessor::setStepLength (int stepNumber, float value)
{
    setParameterFromEditor (parameterList->indexOf (PluginParameterList::stepLengthName (stepNumber, getSelectedPattern())), value, false, true);
}

float KorvaneAudioProcessor::getStepVolume (int stepIndex) const noexcept
{
    // Out-of-range steps read as 0.
    return stepIndex >= 0 && stepIndex < Pattern::numSteps ? patterns[getSelectedPattern()].stepVolume (stepIndex) : 0.0f;
}

float KorvaneAudioProcessor::getStepLength (int stepIndex) const noexcept
{
    return stepIndex >= 0 && stepIndex < Pattern::numSteps ? patterns[getSelectedPattern()].stepLength (stepIndex) : 0.0f;
}

void KorvaneAudioProcessor::setInternalValue (const juce::String& key, const juce::var& value)
{
    const int index = internalValues->indexOf (key);
    // Keys the store does not know are dropped without storing anything.
    if (index < 0)
        return;

    internalValues->setValueAt (index, value);

    switch (index)
    {
        case InternalValueStore::globalFxOffIsActive:
            // Only a value of exactly 1 switches these flags on.
            controls.globalFxOff.store ((double) value == 1.0);
            break;
        case InternalValueStore::dawTimingOffsetState:
            controls.timingOffsetOn.store ((double) value == 1.0);
            break;
        case InternalValueStore::dawTimingOffsetInSamples:
            controls.timingOffsetSamples.store ((int) value);
            break;
        case InternalValueStore::autoRunInStopMode:
        {
            const bool autoRun = (bool) value;
            controls.autoRun.store (autoRun);
            // With the host stopped, auto-run also starts or stops running and writes
            // isRunningState back, so the editor sees the new state. While the host plays, only
            // the setting is stored.
            if (! controls.hostPlaying.load())
            {
                controls.running.store (autoRun);
                internalValues->setValueAt (InternalValueStore::isRunningState, juce::var (autoRun));
            }
            break;
        }
        case InternalValueStore::isRunningState:
            controls.running.store ((bool) value);
            // Changing the running state asks for a resync.
            controls.resyncRequested.store (true);
            break;
        default:
            break;
    }
}

//==============================================================================
juce::String KorvaneAudioProcessor::getCurrentPresetName() const
{
    // A missing or invalid preset tree reads as "Init".
    juce::String name = currentPreset.isValid() ? currentPreset.getProperty ("PresetName", "Init").toString() : "Init";
    if (presetModified.load())
        name = name.removeCharacters ("*") + "*";
    return name.isNotEmpty() ? name : juce::String ("Init");
}

void KorvaneAudioProcessor::changeProgramName (int, const juce::String& newName)
{
    // Passing the undo manager lets the rename be undone; the list is flagged and the host told to
    // refresh its display.
    currentPreset.setProperty ("PresetName", newName, &undoManager);
    parameterList->flagPresetNameChanged();
    updateHostDisplay();
}

void KorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement xml ("Q7PLUGINSETTINGS");
    xml.setAttribute ("pluginName", "Korvane");
    // Each registered parameter is written as an attribute named after the parameter, holding its
    // value as a double.
    for (int i = 0; i < PluginParameterList::numRegistered; ++i)
        xml.setAttribute (parameterList->getParameterName (i), (double) parameterList->getParameter (i));
    copyXmlToBinary (xml, destData);
}

void KorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    // Data with another tag or plugin name is ignored, and nothing changes.
    if (xml == nullptr || ! xml->hasTagName ("Q7PLUGINSETTINGS") || xml->getStringAttribute ("pluginName") != "Korvane")
        return;
    // A parameter missing from the record is set to 0.0.
    for (int i = 0; i < PluginParameterList::numRegistered; ++i)
        parameterList->setParameter (i, (float) xml->getDoubleAttribute (parameterList->getParameterName (i), 0.0));
}

} // namespace korvane

// JUCE's entry point for creating an instance; the host owns each processor it returns.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new korvane::KorvaneAudioProcessor();
}
