#pragma once

#include "plugin/EditorNotices.h"
#include "plugin/HostParameter.h"
#include "plugin/ProcessorSetup.h"
#include "processor/EngineParameters.h"
#include "processor/GatePipeline.h"
#include "processor/HostTransport.h"
#include "processor/MidiPatternKeys.h"
#include "plugin/InternalValueStore.h"
#include "processor/ParameterRouting.h"
#include "processor/PatternStorage.h"
#include "processor/PluginParameterList.h"
#include "processor/Receivers.h"
#include "presets/PatternCommands.h"
#include "presets/PresetManager.h"
#include "presets/SettingsFile.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <bitset>
#include <memory>

namespace korvane
{

class KorvaneAudioProcessor : public juce::AudioProcessor,
                              private ParameterChangeHandler,
                              private PresetHost,
                              private PatternCommandTarget
{
public:
    // The plug-in named by `setup`'s identity: what hosts, the state chunk, preset records and
    // the editor show of it.
    explicit KorvaneAudioProcessor (ProcessorSetup setup);
    ~KorvaneAudioProcessor() override;

    const ProductIdentity& getIdentity() const noexcept { return identity; }

    //==================================================================== host-facing
    const juce::String getName() const override { return identity.name; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    const juce::String getInputChannelName (int channelIndex) const override { return juce::String (channelIndex + 1); }
    const juce::String getOutputChannelName (int channelIndex) const override { return juce::String (channelIndex + 1); }
    bool isInputChannelStereoPair (int) const override { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }
    bool silenceInProducesSilenceOut() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return identity.playsPatternsFromMidi; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    juce::AudioProcessorParameter* getBypassParameter() const override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return getCurrentPresetName(); }
    void changeProgramName (int, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    // setStateInformation that says whether the chunk was taken; a refused chunk changes nothing.
    bool restoreState (const void* data, int sizeInBytes);

    //==================================================================== parameter list
    // The index-based parameter calls (name, value, text, default, set, indexOf) live on the
    // list; hosts see the same 350 indices through HostParameter objects (LV2 hosts the 300
    // stored ones: there is no HostParameter for a reserved index in an LV2 instance).
    PluginParameterList& getParameterList() noexcept { return *parameterList; }
    HostParameter* getHostParameter (int index) const noexcept;

    //==================================================================== editor operations
    void setParameterFromEditor (int index, float value, bool beginTransaction, bool markModified);
    void selectPattern (int patternIndex);
    void setStepVolume (int stepNumber, float value);
    void setStepLength (int stepNumber, float value);
    float getStepVolume (int stepIndex) const noexcept;
    float getStepLength (int stepIndex) const noexcept;
    // The pattern being edited (PatternSelect's).
    int getSelectedPattern() const noexcept override { return engine.selectedPattern.get(); }
    // The pattern that plays: the selected one, unless switched on its own since. playPattern
    // switches what plays without touching PatternSelect, the preset or the undo history, and
    // takes no lock: any thread may call it.
    int getPlayingPattern() const noexcept { return engine.playingPattern.get(); }
    void playPattern (int patternIndex) noexcept;
    int getSelectedPatternLengthBeats() const noexcept { return patterns[getSelectedPattern()].beats(); }
    int getCurrentStep() const noexcept { return currentStep.load (std::memory_order_relaxed); }
    bool isHostPlaying() const noexcept { return controls.hostPlaying.load(); }
    double getBpm() const noexcept { return bpmInUse.load (std::memory_order_relaxed); }
    double getPpqPosition() const noexcept { return ppqPosition.load (std::memory_order_relaxed); }
    // False while the host gives no usable tempo (none at all, 0, or not a number): the gate
    // then stands open. True until the first block says otherwise.
    bool receivesTempo() const noexcept { return tempoFromHost.load (std::memory_order_relaxed); }

    // "Follow Host Position" (off by default): while the host plays, a loop or a relocation of
    // its transport moves the pattern to the host's position. Switching it on re-anchors the
    // pattern at the host's position in the next block. Carried by the state chunk.
    void setFollowHostPosition (bool shouldFollow) noexcept;
    bool getFollowHostPosition() const noexcept { return controls.followHostPosition.load(); }

    // Korvane MIDI: how MIDI notes and program changes choose and restart the playing pattern.
    // Any thread; carried by the state chunk of a plug-in that plays patterns from MIDI.
    bool playsPatternsFromMidi() const noexcept { return identity.playsPatternsFromMidi; }
    MidiPatternSettings getMidiPatternSettings() const noexcept;
    void setMidiPatternSettings (const MidiPatternSettings& settings) noexcept;
    // How many MIDI messages have chosen or restarted a pattern: the editor's MIDI indicator
    // lights when it changes.
    std::uint32_t getAcceptedMidiCount() const noexcept { return acceptedMidiMessages.load (std::memory_order_relaxed); }

    InternalValueStore& getInternalValues() noexcept { return *internalValues; }
    // What the editor reads again at its next tick besides the parameters and internal values.
    EditorNotices& getEditorNotices() noexcept { return editorNotices; }
    void setInternalValue (const juce::String& key, const juce::var& value);

    void setInputMeter (MeterReceiver* m) noexcept { feeds.inputMeter.attach (m); }
    void setOutputMeter (MeterReceiver* m) noexcept { feeds.outputMeter.attach (m); }
    void setWaveDisplay (WaveDisplayReceiver* d) noexcept { feeds.waveDisplay.attach (d); }

    // Presets. All preset, pattern-command and undo operations may be called on the message
    // thread while a host restores a state on another thread; they are serialised by the
    // preset model's lock, which the audio thread never takes.
    juce::String getCurrentPresetName() const;
    bool isPresetModified() const noexcept { return presets->isPresetModified(); }
    juce::ValueTree getCurrentPreset() const;   // a copy of the current preset record
    int getCurrentPresetIndex() const;
    bool isCurrentPresetFactory() const;
    void loadFactoryPreset (int index);
    void loadUserPresetAt (int index);
    void loadUserPreset (const juce::String& name);
    void nextPreset();
    void previousPreset();
    juce::StringArray getFactoryPresetNames() const;
    juce::StringArray getUserPresetNames();
    static const juce::String& getAllowedPresetNameCharacters();
    // A name typed into the preset-name label; false when it is refused.
    bool renamePresetFromEditor (const juce::String& typed);
    // Saves the current preset as a user preset file; true only when the file was written.
    bool saveUserPreset (const juce::String& name);
    juce::File getPresetsFolder() const;

    // Pattern commands on the selected pattern; each one is one undo step.
    void initPattern (bool lengths, bool volumes, bool includingLength);
    void randomizePattern (bool lengths, bool volumes);
    void shiftPattern (bool lengths, bool volumes, bool toRight);
    void copyPattern (bool lengths, bool volumes, bool wholePattern);
    void pastePattern (bool lengths, bool volumes, bool wholePattern);
    void pasteSteps (bool lengths, bool volumes, int firstSlot, int lastSlot);
    void copyBeat (int beat, bool lengthsRow);
    void pasteBeat (int beat, bool lengthsRow);
    void setTripletMode (bool on);
    void setPatternLength (int beats);
    const Pattern::Values& getClipboardPattern() const noexcept { return clipboardPattern; }
    void setPatternRandomSeed (juce::int64 seed);

    // Undo
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    void clearUndoHistory();
    void beginNewTransaction() override;
    // Message thread only, and only while no host restore can run.
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }

    // Carried by the state chunk
    juce::String getChannelName() const;
    void setChannelName (const juce::String& name);

    SettingsFile& getSettingsFile() noexcept { return *settingsFile; }
    float getEditorHeightRatio() const noexcept { return editorHeightRatio; }
    // A new default height as a fraction of the main monitor's height; written to the
    // settings file, so that every editor opened later starts at it.
    void setEditorHeightRatio (float ratio);
    static int defaultEditorHeightFor (float ratio);

    // Editor size memory. Until a project or the editor sets it, the default height is worked
    // out from the settings' ratio and the main monitor when it is first asked for.
    int getEditorDefaultHeight() const noexcept;
    int getEditorCurrentHeight() const noexcept;
    void setEditorCurrentHeight (int h) noexcept { editorCurrentHeight = h; }

    // Engine state, for the tests and the pipeline
    const EngineParameters& getEngineParameters() const noexcept { return engine; }
    const EngineControls& getEngineControls() const noexcept { return controls; }
    const PatternStorage& getPatternStorage() const noexcept { return patterns; }
    const GatePipeline& getPipeline() const noexcept { return pipeline; }
    // A fixed output noise, for renders that are compared sample by sample. Not while the host
    // processes audio.
    void seedOutputNoise (std::uint64_t seed) noexcept { pipeline.seedNoise (seed); }

private:
    void parameterChanged (int index, float value) override;

    // The block's MIDI as pattern cues in cueBuffer, in the order of their samples; returns
    // how many. Audio thread.
    int readPatternCues (const juce::MidiBuffer& midi, int numSamples) noexcept;
    // After a block whose MIDI switched the playing pattern: the host hears PatternSelect follow,
    // as it hears automation.
    void announcePlayingPattern() noexcept;

    // PresetHost
    void setParameterNotifyingHost (int index, float value) override;
    void presetNameChanged() override;
    // PatternCommandTarget
    Pattern::Values getPatternValues (int pattern) const noexcept override;
    bool setPatternParameter (int index, float value) override;

    // Runs a preset operation under the preset lock. The host hears of changed values and of
    // a new preset name only after the outermost lock is released, so that no host callback
    // runs while the lock is held (a host thread holding its own lock while it restores a
    // state would otherwise deadlock with it).
    template <typename Operation>
    void withPresetLock (Operation&& operation);
    using HostIndexSet = std::bitset<PluginParameterList::numHostParameters>;
    // Sets a parameter and its engine value now; the host is told once the lock is released.
    void setParameterUnderPresetLock (int index, float value);
    void notifyHost (const HostIndexSet& changed);
    void openPresetsFolder();

    //==================================================================== members
    const ProductIdentity identity;
    EngineParameters engine;
    EngineControls controls;
    PatternStorage patterns;
    Pattern::Values clipboardPattern;

    std::unique_ptr<PluginParameterList> parameterList;
    std::array<HostParameter*, PluginParameterList::numHostParameters> hostParameters {};
    // Under LV2, what the wrapper is given as the bypass parameter (see HostBypassSwitch).
    std::unique_ptr<HostBypassSwitch> lv2BypassSwitch;
    std::unique_ptr<InternalValueStore> internalValues;
    EditorNotices editorNotices;

    std::shared_ptr<SettingsFile> settingsFile;
    std::unique_ptr<PresetManager> presets;
    std::unique_ptr<PatternCommands> patternCommands;
    juce::UndoManager undoManager;
    std::atomic<bool> hostDisplayUpdatePending { false };
    // Guarded by the preset lock.
    HostIndexSet hostNotificationsPending;
    int presetLockDepth = 0;

    juce::String channelName { "No Channel Name" };

    // 0: not known yet (the default height, worked out when first asked for).
    mutable std::atomic<int> editorDefaultHeight { 0 };
    std::atomic<int> editorCurrentHeight { 0 };
    float editorHeightRatio = 0.5f;

    DisplayFeeds feeds;
    // Audio thread only.
    HostTransportResolver hostTransport;
    GatePipeline pipeline { engine, controls, patterns, feeds };

    std::atomic<int> midiLowestKey { MidiPatternSettings::defaultLowestKey };
    std::atomic<int> midiChannel { MidiPatternSettings::omni };
    std::atomic<std::uint32_t> acceptedMidiMessages { 0 };
    // Audio thread only. Beyond this many in one block, a later request replaces the last one.
    std::array<PatternCue, 256> cueBuffer {};

    std::atomic<int> currentStep { 0 };
    std::atomic<double> bpmInUse { -1.0 };
    std::atomic<double> ppqPosition { 0.0 };
    std::atomic<bool> tempoFromHost { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneAudioProcessor)
};

template <typename Operation>
void KorvaneAudioProcessor::withPresetLock (Operation&& operation)
{
    HostIndexSet changed;
    bool outermost = false;
    {
        const juce::ScopedLock lock (presets->getLock());
        ++presetLockDepth;
        operation();
        outermost = --presetLockDepth == 0;
        if (outermost)
        {
            changed = hostNotificationsPending;
            hostNotificationsPending.reset();
        }
    }
    if (! outermost)
        return;
    notifyHost (changed);
    if (hostDisplayUpdatePending.exchange (false))
        updateHostDisplay();
}

} // namespace korvane
