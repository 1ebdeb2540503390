#pragma once

// A processor that leaves the audio as it is: the floor under any plug-in's figure, timed directly
// (korvane_bench) and built as VST3 and LV2 (bench/PassThroughPlugin.cpp). It can carry a number of
// parameters it does nothing with, since a format wrapper's work per block grows with them.
#include <juce_audio_processors/juce_audio_processors.h>

namespace korvane::bench
{
class PassThroughProcessor : public juce::AudioProcessor
{
public:
    explicit PassThroughProcessor (juce::String processorName = "PassThrough", int parameterCount = 0)
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          name (std::move (processorName))
    {
        for (int i = 0; i < parameterCount; ++i)
            addParameter (new juce::AudioParameterFloat (juce::ParameterID ("p" + juce::String (i), 1),
                                                         "Parameter " + juce::String (i + 1), 0.0f, 1.0f, 0.5f));
    }

    const juce::String getName() const override { return name; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // The play head is read as Korvane reads it, so the floor includes the host's position.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override
    {
        juce::ScopedNoDenormals noDenormals;
        if (auto* head = getPlayHead())
            position = head->getPosition();
    }
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    juce::String name;
    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
};
} // namespace korvane::bench
