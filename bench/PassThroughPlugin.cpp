// A plug-in that leaves the audio as it is, built as VST3 and LV2 the same way as Korvane: what a
// host measures for it is the cost of JUCE's format wrapper and the host's call, the floor under
// any plug-in's figure. Built a second time with as many parameters as Korvane shows a host,
// which the wrappers look after on every block.
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
class PassThroughProcessor : public juce::AudioProcessor
{
public:
    PassThroughProcessor()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        for (int i = 0; i < KORVANE_PASS_THROUGH_PARAMETERS; ++i)
            addParameter (new juce::AudioParameterFloat (juce::ParameterID ("p" + juce::String (i), 1),
                                                         "Parameter " + juce::String (i + 1), 0.0f, 1.0f, 0.5f));
    }

    const juce::String getName() const override { return KORVANE_PASS_THROUGH_NAME; }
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
    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PassThroughProcessor();
}
