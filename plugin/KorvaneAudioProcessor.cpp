#include "plugin/KorvaneAudioProcessor.h"
#include "editor/KorvaneAudioProcessorEditor.h"

#include <cmath>

namespace korvane
{

KorvaneAudioProcessor::KorvaneAudioProcessor (ProcessorSetup setup)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      identity (std::move (setup.identity)),
      settingsFile (setup.settings != nullptr ? std::move (setup.settings) : SettingsFile::readOnly ({}))
{
    // The pattern clipboard starts as 4 beats of full ShortSteps, without triplets.
    clipboardPattern.lengthBeats = 4;
    clipboardPattern.triplet = false;
    clipboardPattern.lengthType.fill (StepCode::shortStep);
    clipboardPattern.volume.fill (1.0f);

    // The editor size memory: the default height follows from this when first asked for.
    editorHeightRatio = (float) settingsFile->getEditorHeightRatio();

    // Parameters: the 300 named ones, then the 50 reserved host indices. LV2 hosts are offered
    // the named ones only: an LV2 plug-in's parameters are properties known by name, not slots
    // counted by index, and the reserved ones would only fill the host's parameter lists and
    // automation menus with 50 controls named "reserved". The named ones keep their order.
    parameterList = std::make_unique<PluginParameterList> (static_cast<ParameterChangeHandler*> (this));
    const int offeredToHost = wrapperType == wrapperType_LV2 ? PluginParameterList::numRegistered
                                                             : PluginParameterList::numHostParameters;
    for (int i = 0; i < offeredToHost; ++i)
    {
        auto parameter = std::make_unique<HostParameter> (*parameterList, i);
        hostParameters[(size_t) i] = parameter.get();
        addParameter (parameter.release());
    }
    parameterList->applyDefaultsToEngine();
    if (wrapperType == wrapperType_LV2)
        lv2BypassSwitch = std::make_unique<HostBypassSwitch> (*hostParameters[0]);

    // The current preset record, the factory bank (which loads "Default"), the user presets.
    presets = std::make_unique<PresetManager> (*parameterList, static_cast<PresetHost&> (*this), identity.productName);
    presets->buildFactoryBank();
    openPresetsFolder();
    patternCommands = std::make_unique<PatternCommands> (static_cast<PatternCommandTarget&> (*this), clipboardPattern);

    internalValues = std::make_unique<InternalValueStore>();

    // From here on every change of the preset record is recorded.
    presets->attachUndoManager (&undoManager);
    undoManager.beginNewTransaction();
    // A new instance has nothing to tell its host yet.
    hostNotificationsPending.reset();
}

void KorvaneAudioProcessor::openPresetsFolder()
{
    // The folder named in the settings, else the default one, which is then stored in them.
    const auto folder = settingsFile->getPresetsFolder();
    if (! settingsFile->namesPresetsFolder())
        settingsFile->setPresetsFolderPath (folder.getFullPathName() + juce::File::getSeparatorString());
    presets->setPresetsFolder (folder);
}

KorvaneAudioProcessor::~KorvaneAudioProcessor() = default;

bool KorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    if (in != out)
        return false;
    return in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo();
}

void KorvaneAudioProcessor::prepareToPlay (double, int)
{
    controls.resyncRequested.store (true);

    // An LV2 host learns a parameter's value only from a message of the plug-in. JUCE's LV2
    // wrapper prepares the processor once, when the host instantiates the plug-in (not on the
    // audio thread), after it has begun to listen for changes: every stored value is announced
    // here, and the wrapper sends them all with the first block.
    if (wrapperType == wrapperType_LV2)
    {
        HostIndexSet stored;
        for (int i = 0; i < PluginParameterList::numRegistered; ++i)
            stored.set ((size_t) i);
        notifyHost (stored);
    }
}

void KorvaneAudioProcessor::setFollowHostPosition (bool shouldFollow) noexcept
{
    if (controls.followHostPosition.exchange (shouldFollow) != shouldFollow && shouldFollow)
        controls.resyncRequested.store (true);
}

namespace
{
    // The framework's position record as plain data, fields the host left out marked absent.
    // Filled in place: copied as a whole after its fields were written one by one, the record
    // would stall the processor on every block.
    // Korvane's LV2 wrapper gives the start of the bar only where it made the position from the
    // host's bar and beat in the bar (tools/juce-patches): a position that counts every bar in
    // the current meter.
    void fillReport (const juce::AudioPlayHead::PositionInfo& info, bool lv2, HostPositionReport& r) noexcept
    {
        r.isPlaying = info.getIsPlaying();
        if (const auto bpm = info.getBpm()) r.bpm = *bpm;
        if (const auto ppq = info.getPpqPosition()) r.ppqPosition = *ppq;
        if (const auto time = info.getTimeInSamples()) r.timeInSamples = *time;
        if (const auto bar = info.getBarCount()) r.barCount = *bar;
        if (const auto sig = info.getTimeSignature())
        {
            r.timeSigNumerator = sig->numerator;
            r.timeSigDenominator = sig->denominator;
        }
        r.ppqCountsBarsInCurrentMeter = lv2 && info.getPpqPositionOfLastBarStart().hasValue();
    }
}

void KorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const bool mono = getTotalNumInputChannels() == 1;
    // Published when it differs, so the editor's change list is not flooded once per block.
    if (! internalValues->holdsNumber (InternalValueStore::inputSignalIsMono, mono ? 1.0 : 0.0))
        internalValues->setValueAt (InternalValueStore::inputSignalIsMono, juce::var (mono ? 1.0 : 0.0));

    const int numSamples = buffer.getNumSamples();
    const double sampleRate = getSampleRate();

    std::optional<HostTransport> transport = [&]() -> std::optional<HostTransport>
    {
        auto* hostPlayHead = getPlayHead();
        if (hostPlayHead == nullptr)
            return std::nullopt;
        const auto position = hostPlayHead->getPosition();
        HostPositionReport report;
        if (position.hasValue())
            fillReport (*position, wrapperType == juce::AudioProcessor::wrapperType_LV2, report);
        return hostTransport.resolve (position.hasValue() ? &report : nullptr, sampleRate, numSamples);
    }();

    const int channels = buffer.getNumChannels();
    float* left = channels > 0 ? buffer.getWritePointer (0) : nullptr;
    float* right = (! mono && channels > 1) ? buffer.getWritePointer (1) : nullptr;
    if (left == nullptr)
        transport.reset();
    // Written only when it changes: the editor reads it, and a store on every block would be a
    // locked operation.
    if (tempoFromHost.load (std::memory_order_relaxed) != transport.has_value())
        tempoFromHost.store (transport.has_value(), std::memory_order_relaxed);

    const int numCues = identity.playsPatternsFromMidi ? readPatternCues (midi, numSamples) : 0;

    GatePipeline::BlockReport report;
    pipeline.process (left, right, numSamples, sampleRate, transport, report, cueBuffer.data(), numCues);
    if (report.patternSwitched)
        announcePlayingPattern();

    if (report.sampleRateChanged)
        parameterList->flagSampleRateChanged();

    if (report.processed)
    {
        if (report.transport.publishPlaying)
            internalValues->setValueAt (InternalValueStore::isPlayingState, juce::var (report.transport.playing));
        // The block publishes the running state only when it changed it itself, and not when a
        // run or stop from the editor has replaced that value during the block.
        if (report.transport.publishRunning && controls.running.load() == report.transport.running)
            internalValues->setValueAt (InternalValueStore::isRunningState, juce::var (report.transport.running));

        const auto& clock = pipeline.getClock();
        currentStep.store (clock.getCurrentStep(), std::memory_order_relaxed);
        bpmInUse.store (clock.getTempoInUse(), std::memory_order_relaxed);
        ppqPosition.store (transport->ppqPosition, std::memory_order_relaxed);
    }
}

juce::AudioProcessorEditor* KorvaneAudioProcessor::createEditor()
{
    return new KorvaneAudioProcessorEditor (*this);
}

juce::AudioProcessorParameter* KorvaneAudioProcessor::getBypassParameter() const
{
    if (lv2BypassSwitch != nullptr)
        return lv2BypassSwitch.get();
    return hostParameters[0];
}

HostParameter* KorvaneAudioProcessor::getHostParameter (int index) const noexcept
{
    return index >= 0 && index < PluginParameterList::numHostParameters ? hostParameters[(size_t) index] : nullptr;
}

void KorvaneAudioProcessor::parameterChanged (int index, float value)
{
    applyParameterToEngine (index, value, engine, patterns);
    // The preset may now show as modified, and what UNDO takes back may have changed.
    editorNotices.presetNameChanged();
    editorNotices.undoStateChanged();
}

//==============================================================================
void KorvaneAudioProcessor::setParameterFromEditor (int index, float value, bool beginTransaction, bool markModified)
{
    auto* parameter = getHostParameter (index);
    if (parameter == nullptr || index >= PluginParameterList::numRegistered || ! std::isfinite (value))
        return;

    withPresetLock ([&]
    {
        // The parameter and its engine value change now, the host hears of it once the
        // lock is released; the preset record follows through the undo manager, from the value
        // that played before (the host's, when it set one since), so an undo returns to that.
        presets->followPresentValue (index);
        setParameterUnderPresetLock (index, juce::jlimit (0.0f, 1.0f, value));
        presets->recordParameterValue (index);

        if (beginTransaction)
            presets->beginNewTransaction();
        if (markModified)
            presets->setPresetModified (true);
    });
}

void KorvaneAudioProcessor::selectPattern (int n)
{
    if (n == getSelectedPattern() || n < 0 || n > 7)
        return;
    withPresetLock ([&]
    {
        setParameterFromEditor (ParameterTable::indexOf (ParameterId::patternSelect), valueForPattern (n), false, true);
        presets->beginNewTransaction();
    });
}

void KorvaneAudioProcessor::playPattern (int n) noexcept
{
    if (n >= 0 && n < PatternStorage::numPatterns)
        engine.playingPattern.set (n);
}

void KorvaneAudioProcessor::setStepVolume (int stepNumber, float value)
{
    if (stepNumber >= 1 && stepNumber <= Pattern::numSteps)
        setParameterFromEditor (ParameterTable::indexOf (PatternParameter::stepVolume, getSelectedPattern(), stepNumber - 1),
                                value, false, true);
}

void KorvaneAudioProcessor::setStepLength (int stepNumber, float value)
{
    if (stepNumber >= 1 && stepNumber <= Pattern::numSteps)
        setParameterFromEditor (ParameterTable::indexOf (PatternParameter::stepLength, getSelectedPattern(), stepNumber - 1),
                                value, false, true);
}

float KorvaneAudioProcessor::getStepVolume (int stepIndex) const noexcept
{
    return stepIndex >= 0 && stepIndex < Pattern::numSteps ? patterns[getSelectedPattern()].stepVolume (stepIndex) : 0.0f;
}

float KorvaneAudioProcessor::getStepLength (int stepIndex) const noexcept
{
    return stepIndex >= 0 && stepIndex < Pattern::numSteps ? patterns[getSelectedPattern()].stepLength (stepIndex) : 0.0f;
}

void KorvaneAudioProcessor::setInternalValue (const juce::String& key, const juce::var& value)
{
    const int index = internalValues->indexOf (key);
    if (index < 0)
        return;

    internalValues->setValueAt (index, value);

    switch (index)
    {
        case InternalValueStore::globalFxOffIsActive:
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
            if (! controls.hostPlaying.load())
            {
                controls.running.store (autoRun);
                internalValues->setValueAt (InternalValueStore::isRunningState, juce::var (autoRun));
            }
            break;
        }
        case InternalValueStore::isRunningState:
            controls.running.store ((bool) value);
            controls.resyncRequested.store (true);
            break;
        default:
            break;
    }
}

} // namespace korvane

