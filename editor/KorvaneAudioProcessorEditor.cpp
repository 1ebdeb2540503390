#include "editor/KorvaneAudioProcessorEditor.h"
#include "processor/KorvaneAudioProcessor.h"

namespace korvane
{

KorvaneAudioProcessorEditor::KorvaneAudioProcessorEditor (KorvaneAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setSize (juce::roundToInt (processor.getEditorCurrentHeight() * 1.6), processor.getEditorCurrentHeight());
}

KorvaneAudioProcessorEditor::~KorvaneAudioProcessorEditor() = default;

void KorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1b1d22));
    g.setColour (juce::Colours::white);
    g.setFont (28.0f);
    g.drawFittedText ("Korvane  -  " + processor.getCurrentPresetName(), getLocalBounds(), juce::Justification::centred, 1);
}

void KorvaneAudioProcessorEditor::resized() {}

} // namespace korvane
