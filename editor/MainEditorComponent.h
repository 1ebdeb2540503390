#pragma once

#include "widgets/CrxEnvAHDSRComponent.h"
#include "widgets/CrxRotarySlider.h"
#include "widgets/CrxSlimBeatCommandsButton.h"
#include "widgets/CrxStepCursorLed.h"
#include "widgets/CrxStepSeqButton.h"
#include "widgets/CrxStepVolumeSlider.h"
#include "widgets/CrxSyncedWaveDisplayComponent.h"
#include "widgets/CrxVerticalStereoVuMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace korvane
{

class KorvaneAudioProcessor;
class KorvaneAudioProcessorEditor;
class ProportionalLayout;

// The content of the editor window: the gate pattern's step row, the envelope knobs, the
// envelope and waveform displays and the two meters, placed in proportions of the window.
// It attaches the meters and the waveform display to the processor while it exists.
class MainEditorComponent : public juce::Component,
                            private juce::Button::Listener,
                            private juce::Slider::Listener,
                            private juce::Timer
{
public:
    MainEditorComponent (KorvaneAudioProcessor&, KorvaneAudioProcessorEditor&);
    ~MainEditorComponent() override;

    void resizeStarted();
    void resizeEnded();
    bool isResizing() const noexcept { return resizing; }

    void applyColourScheme (float brightness);

    CrxSyncedWaveDisplayComponent& getWaveDisplay() noexcept { return waveDisplay; }
    CrxVerticalStereoVuMeter& getInputMeter() noexcept { return inputMeter; }
    CrxVerticalStereoVuMeter& getOutputMeter() noexcept { return outputMeter; }
    const juce::Label& getStatusLine() const noexcept { return statusLine; }

    void paint (juce::Graphics&) override;
    void resized() override;

    // Loads every control from the processor (the 70 ms tick does the same when values change).
    void refreshFromProcessor();

private:
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void timerCallback() override;
    void setStatus (const juce::String& text);
    void updateVisibility();

    KorvaneAudioProcessor& processor;
    KorvaneAudioProcessorEditor& editor;
    ProportionalLayout& layout;
    const juce::String titleText { "Korvane v1.0.0" };
    bool resizing = false;
    float colourSchemeBrightness = 0.3f;

    std::unique_ptr<juce::Drawable> wordmark, linkIcon;
    juce::Label statusLine { "Bottom Info Label" };

    std::array<std::unique_ptr<CrxStepSeqButton>, 16> stepButtons;
    std::array<std::unique_ptr<CrxStepVolumeSlider>, 16> stepVolumes;
    std::array<std::unique_ptr<CrxStepCursorLed>, 16> cursorLeds;
    std::array<std::unique_ptr<CrxSlimBeatCommandsButton>, 8> beatStrips;

    static constexpr int numEnvelopeKnobs = 5;
    std::array<std::unique_ptr<CrxRotarySlider>, numEnvelopeKnobs> envelopeKnobs;
    std::unique_ptr<CrxRotarySlider> mixKnob;

    CrxEnvAHDSRComponent envelopeDisplay;
    CrxSyncedWaveDisplayComponent waveDisplay;
    CrxVerticalStereoVuMeter inputMeter, outputMeter;

    int lastCursorStep = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainEditorComponent)
};

} // namespace korvane
