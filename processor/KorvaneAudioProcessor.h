/*
 * Declares the plugin processor, which answers the host as a juce::AudioProcessor and gives the
 * editor its operations. It holds the engine parameters, controls and pattern storage that the
 * parameter list and the editor both act on. Atomic fields carry playback values and the modified
 * flag to the editor without locks. Receiver slots let the editor attach meters and a wave
 * display.
 */
#pragma once

#include "processor/EngineParameters.h"
#include "processor/HostParameter.h"
#include "processor/InternalValueStore.h"
#include "processor/ParameterRouting.h"
#include "processor/PatternStorage.h"
#include "processor/PluginParameterList.h"
#include "processor/Receivers.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <memory>

namespace korvane
{

// The inheritance is private, so only code handed a ParameterChangeHandler pointer, as the
// constructor does for the list, can call parameterChanged.
class KorvaneAudioProcessor : public juce::AudioProcessor,
                              private ParameterChangeHandler
{
public:
    KorvaneAudioProcessor();
    ~KorvaneAudioProcessor() override;

    //==================================================================== host-facing
    const juce::String getName() const override { return "Korvane"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    // Channels are named by 1-based number.
    const juce::String getInputChannelName (int channelIndex) const override { return juce::String (channelIndex + 1); }
    const juce::String getOutputChannelName (int channelIndex) const override { return juce::String (channelIndex + 1); }
    bool isInputChannelStereoPair (int) const override { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }
    // Output is not treated as silent for silent input, and no tail is declared.
    bool silenceInProducesSilenceOut() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    juce::AudioProcessorParameter* getBypassParameter() const override;

    // There is one program; its name is the preset name with the modified marker, and selecting a
    // program does nothing.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return getCurrentPresetName(); }
    void changeProgramName (int, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==================================================================== parameter list
    // The index-based parameter calls (name, value, text, default, set, indexOf) live on the
    // list; hosts see the same 350 indices through HostParameter objects.
    PluginParameterList& getParameterList() noexcept { return *parameterList; }
    // Returns nullptr outside 0..numHostParameters-1.
    HostParameter* getHostParameter (int index) const noexcept;

    //==================================================================== editor operations
    void setParameterFromEditor (int index, float value, bool beginTransaction, bool markModified);
    // Accepts 0 to 7; the change goes through the host parameter.
    void selectPattern (int patternIndex);
    void setStepVolume (int stepNumber, float value);
    void setStepLength (int stepNumber, float value);
    float getStepVolume (int stepIndex) const noexcept;
    float getStepLength (int stepIndex) const noexcept;
    // The selected pattern is engine.selectedPattern; the pattern getters index patterns with it.
    int getSelectedPattern() const noexcept { return engine.selectedPattern.get(); }
    int getSelectedPatternLengthBeats() const noexcept { return patterns[getSelectedPattern()].beats(); }
    // Relaxed loads; the values carry no order against other state.
    int getCurrentStep() const noexcept { return currentStep.load (std::memory_order_relaxed); }
    bool isHostPlaying() const noexcept { return controls.hostPlaying.load(); }
    double getBpm() const noexcept { return bpmInUse.load (std::memory_order_relaxed); }
    double getPpqPosition() const noexcept { return ppqPosition.load (std::memory_order_relaxed); }

    InternalValueStore& getInternalValues() noexcept { return *internalValues; }
    void setInternalValue (const juce::String& key, const juce::var& value);

    // The editor attaches its receivers here; the slots hold them for output to reach.
    void setInputMeter (MeterReceiver* m) noexcept { inputMeter.attach (m); }
    void setOutputMeter (MeterReceiver* m) noexcept { outputMeter.attach (m); }
    void setWaveDisplay (WaveDisplayReceiver* d) noexcept { waveDisplay.attach (d); }

    // Presets
    juce::String getCurrentPresetName() const;
    // Set by editor edits and shown as a trailing asterisk on the preset name.
    bool isPresetModified() const noexcept { return presetModified.load(); }
    juce::ValueTree& getCurrentPreset() noexcept { return currentPreset; }

    // Undo
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }

    // Editor size memory
    int getEditorDefaultHeight() const noexcept { return editorDefaultHeight; }
    // Kept on the processor, so a height survives the editor being closed and reopened.
    int getEditorCurrentHeight() const noexcept { return editorCurrentHeight; }
    void setEditorCurrentHeight (int h) noexcept { editorCurrentHeight = h; }

    // Engine state, for the tests and the pipeline
    const EngineParameters& getEngineParameters() const noexcept { return engine; }
    // Read-only views; changes go through parameters and setInternalValue.
    const EngineControls& getEngineControls() const noexcept { return controls; }
    const PatternStorage& getPatternStorage() const noexcept { return patterns; }

private:
    // Called by the parameter list; routes the value into engine and patterns.
    void parameterChanged (int index, float value) override;

    //==================================================================== members
    EngineParameters engine;
    EngineControls controls;
    PatternStorage patterns;
    Pattern::Values clipboardPattern;

    std::unique_ptr<PluginParameterList> parameterList;
    // Pointers only: the host owns these objects after addParameter. Empty until the constructor
    // fills them.
    std::array<HostParameter*, PluginParameterList::numHostParameters> hostParameters {};
    std::unique_ptr<InternalValueStore> internalValues;

    juce::ValueTree currentPreset;
    std::atomic<bool> presetModified { false };
    // Shared by the editor and preset renames so their changes fall into the same undo history.
    juce::UndoManager undoManager;

    int editorDefaultHeight = 540;
    int editorCurrentHeight = 540;
    float editorHeightRatio = 0.5f;

    // Receivers the editor attaches; see setInputMeter, setOutputMeter and setWaveDisplay.
    ReceiverSlot<MeterReceiver> inputMeter, outputMeter;
    ReceiverSlot<WaveDisplayReceiver> waveDisplay;

    // Read by the editor through getCurrentStep, getBpm and getPpqPosition.
    std::atomic<int> currentStep { 0 };
    std::atomic<double> bpmInUse { -1.0 };
    std::atomic<double> ppqPosition { 0.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneAudioProcessor)
};

} // namespace korvane
