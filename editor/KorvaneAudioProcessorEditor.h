#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace korvane
{

class KorvaneAudioProcessor;

class KorvaneAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit KorvaneAudioProcessorEditor (KorvaneAudioProcessor&);
    ~KorvaneAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    KorvaneAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneAudioProcessorEditor)
};

} // namespace korvane
