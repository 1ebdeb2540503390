/*
 * Builds the main screen of the step gate and keeps it in step with the processor. The constructor
 * creates the step buttons, step volumes, cursor LEDs, beat strips, envelope and mix knobs, meters
 * and displays, and gives the processor pointers to the meters and the wave display; the
 * destructor takes those pointers back. User edits go from the listener callbacks straight to the
 * processor. A 70 ms timer re-reads everything through refreshFromProcessor when the parameter
 * list reports a change, and it moves the lit cursor LED. While a resize runs, every child is
 * hidden and paint draws only the header bar, the name and the border.
 */
#include "editor/MainEditorComponent.h"

#include "editor/KorvaneAudioProcessorEditor.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "widgets/CrxColourScheme.h"
#include "widgets/CrxIcons.h"
#include "widgets/CrxPalette.h"

namespace korvane
{

namespace
{
    // The same order is used throughout: these names look up the parameters, label the knobs, and
    // index 0 to 4 feed setAttack through setRelease in refreshFromProcessor.
    const char* const envelopeNames[] = { "Attack", "Hold", "Decay", "Sustain", "Release" };
    // The text before the colon, such as "ATTACK", becomes the status line prefix in
    // sliderValueChanged.
    const char* const envelopeTooltips[] = {
        "ATTACK: control the ATTACK TIME of the gate envelope",
        "HOLD: control the HOLD TIME of the gate envelope",
        "DECAY: control the DECAY TIME of the gate envelope",
        "SUSTAIN: control the SUSTAIN LEVEL of the gate envelope",
        "RELEASE: control the RELEASE TIME of the gate envelope" };
    // Left edges as fractions of the width, used for the knob bounds in resized and for the
    // painted labels in paint.
    const float envelopeKnobX[] = { 0.04f, 0.09625f, 0.1525f, 0.20875f, 0.265f };

    // Step row geometry of the normal (four steps a beat) view.
    constexpr float rowWidth = 0.55f, beatWidth = 0.935f * 0.25f * rowWidth, stepWidth = beatWidth / 4.0f * 0.91f;
    // The gap left after four beats is split over three gaps. With rowWidth 0.55, beatWidth is
    // 0.1286, each gap is 0.0119 and beatPitch is about 0.1405. rowLeft, 0.225, centres the row:
    // the last step ends at 0.775, which equals rowLeft + rowWidth.
    constexpr float beatPitch = (rowWidth - 4.0f * beatWidth) / 3.0f + beatWidth;
    constexpr float rowLeft = 0.5f - 0.5f * rowWidth;
    constexpr float stepPitch = (beatWidth - 4.0f * stepWidth) / 3.0f + stepWidth;
}

// The layout reference comes from the editor, so the editor's layout must exist before this
// component is built.
MainEditorComponent::MainEditorComponent (KorvaneAudioProcessor& p, KorvaneAudioProcessorEditor& e)
    : processor (p), editor (e), layout (e.getLayout())
{
    setName ("MainEditorComponent");
    wordmark = createIcon (CrxIcon::wordmark);
    linkIcon = createIcon (CrxIcon::linkArrow);

    statusLine.setText (titleText, juce::dontSendNotification);
    statusLine.setJustificationType (juce::Justification::bottomLeft);
    statusLine.setColour (juce::Label::textColourId, juce::Colours::lightgrey);
    addAndMakeVisible (statusLine);

    // Envelope and mix knobs are bound to their parameters by name lookup in this list.
    auto& list = processor.getParameterList();
    // Buttons and volumes are named and given IDs "01" to "16", while cursor LEDs are named from
    // "StepCursor-00".
    for (int s = 0; s < 16; ++s)
    {
        const auto number = juce::String (s + 1).paddedLeft ('0', 2);
        stepButtons[(size_t) s] = std::make_unique<CrxStepSeqButton>();
        auto& button = *stepButtons[(size_t) s];
        button.setName (number);
        button.setComponentID (number);
        button.setTooltip ("STEP LENGTH: NoStep, ShortStep, LongStep or StepLink (leftclick=cycle forward,right=backwards)");
        button.setTypeLedColour (palette::blue);
        button.setLinkIcon (linkIcon.get());
        button.addListener (this);
        addAndMakeVisible (button);

        stepVolumes[(size_t) s] = std::make_unique<CrxStepVolumeSlider>();
        auto& volume = *stepVolumes[(size_t) s];
        volume.setName (number);
        volume.setTooltip ("STEP VOLUME: this controls the VOLUME for that step");
        // The volume slider is linked to its step button because it draws with that step's type.
        volume.setLinkedStepButton (&button);
        volume.addListener (this);
        addAndMakeVisible (volume);

        cursorLeds[(size_t) s] = std::make_unique<CrxStepCursorLed>();
        cursorLeds[(size_t) s]->setName ("StepCursor-" + juce::String (s).paddedLeft ('0', 2));
        addAndMakeVisible (*cursorLeds[(size_t) s]);
    }

    for (auto& strip : beatStrips)
    {
        strip = std::make_unique<CrxSlimBeatCommandsButton>();
        addAndMakeVisible (*strip);
    }

    inputMeter.setClipColour (palette::orange);
    outputMeter.setClipColour (palette::orange);
    inputMeter.setTooltip ("INPUT VU METER: this show the level of the INPUT SIGNAL (click to reset)");
    outputMeter.setTooltip ("OUTPUT VU METER: this show the level of the OUTPUT SIGNAL (click to reset)");
    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);
    // The processor keeps raw pointers to these meters until the destructor clears them.
    processor.setInputMeter (&inputMeter);
    processor.setOutputMeter (&outputMeter);

    for (int k = 0; k < numEnvelopeKnobs; ++k)
    {
        // The knob is given list.get(index) either way, but the double-click default is set only
        // when that call yields a parameter.
        const int index = list.indexOf (envelopeNames[k]);
        auto knob = std::make_unique<CrxRotarySlider> (list.get (index));
        knob->setRange (0.0, 1.0, 0.0001);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob->setTooltip (envelopeTooltips[k]);
        if (auto* parameter = list.get (index))
            knob->setDoubleClickReturnValue (true, parameter->getDefaultValue());
        knob->addListener (this);
        addAndMakeVisible (*knob);
        envelopeKnobs[(size_t) k] = std::move (knob);
    }
    mixKnob = std::make_unique<CrxRotarySlider> (list.get (list.indexOf ("Mix")));
    mixKnob->setRange (0.0, 1.0, 0.0001);
    mixKnob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    mixKnob->setTooltip ("MIX: control the mix amount of the GATED signal");
    mixKnob->addListener (this);
    addAndMakeVisible (*mixKnob);

    envelopeDisplay.setTooltip ("ENVELOPE: this shows the ENVELOPE of the gate");
    waveDisplay.setTooltip ("WAVEDISPLAY: this shows the OUTPUT signal as waveform");
    addAndMakeVisible (envelopeDisplay);
    addAndMakeVisible (waveDisplay);
    processor.setWaveDisplay (&waveDisplay);

    // Runs after every widget exists, because applyColourScheme touches each step, strip and knob.
    applyColourScheme (processor.getColourSchemeBrightness());
    refreshFromProcessor();
    // Polls the parameter change flag and the play cursor every 70 ms.
    startTimer (70);
}

MainEditorComponent::~MainEditorComponent()
{
    // Stopping the timer first means no refresh runs during teardown.
    stopTimer();
    juce::PopupMenu::dismissAllActiveMenus();
    // After these return the audio thread no longer touches the displays.
    processor.setWaveDisplay (nullptr);
    processor.setInputMeter (nullptr);
    processor.setOutputMeter (nullptr);
}

// Stores the brightness for paint, which builds its own scheme from it, and also writes it back to
// the processor.
void MainEditorComponent::applyColourScheme (float brightness)
{
    colourSchemeBrightness = brightness;
    const CrxColourScheme scheme (brightness);
    editor.getCrxLookAndFeel().setAccentColour (scheme.accent);

    for (int s = 0; s < 16; ++s)
    {
        stepButtons[(size_t) s]->setColours (scheme.stepBase (s), scheme.stepDisabled);
        stepVolumes[(size_t) s]->setBarColour (scheme.stepVolume);
    }
    for (auto& strip : beatStrips)
        strip->setStripColour (scheme.beatStrip);
    for (auto& knob : envelopeKnobs)
        knob->setColour (juce::Slider::backgroundColourId, scheme.panel);
    mixKnob->setColour (juce::Slider::backgroundColourId, scheme.panel);

    processor.setColourSchemeBrightness (brightness);
    repaint();
}

void MainEditorComponent::refreshFromProcessor()
{
    // Everything is read below, so the change flag a knob move has just raised is cleared
    // rather than read again on the next tick; a change flagged meanwhile is.
    processor.getParameterList().testAndClearValuesChanged();

    // Step values are set with dontSendNotification, so the refresh does not re-enter
    // sliderValueChanged.
    for (int s = 0; s < 16; ++s)
    {
        // A step's volume is drawn with its type: it is repainted when the type changes.
        const int typeBefore = stepButtons[(size_t) s]->getStepType();
        stepButtons[(size_t) s]->setStepTypeFromValue (processor.getStepLength (s));
        stepVolumes[(size_t) s]->setValue (processor.getStepVolume (s), juce::dontSendNotification);
        if (stepButtons[(size_t) s]->getStepType() != typeBefore)
            stepVolumes[(size_t) s]->repaint();
    }

    const int beats = processor.getSelectedPatternLengthBeats();
    for (int s = 0; s < 16; ++s)
    {
        // Step s belongs to beat s / 4. For example, with 3 beats, steps 0 to 11 are enabled and
        // steps 12 to 15 are disabled.
        const bool inPattern = s / 4 < beats;
        stepButtons[(size_t) s]->setEnabled (inPattern);
        stepVolumes[(size_t) s]->setEnabled (inPattern);
        cursorLeds[(size_t) s]->setEnabled (inPattern);
    }
    // Strips b and b + 4 mark the same beat, below and above the step row, so b % 4 is compared
    // with the beat count. With 3 beats, strips 0, 1, 2, 4, 5 and 6 are enabled.
    for (int b = 0; b < 8; ++b)
        beatStrips[(size_t) b]->setEnabled (b % 4 < beats);

    // Zero-initialised, so a knob without a parameter reads as 0.
    float envelope[numEnvelopeKnobs] {};
    for (int k = 0; k < numEnvelopeKnobs; ++k)
    {
        auto* parameter = envelopeKnobs[(size_t) k]->getParameterEntry();
        envelope[k] = parameter != nullptr ? parameter->getValue() : 0.0f;
        envelopeKnobs[(size_t) k]->setValue (envelope[k], juce::dontSendNotification);
    }
    if (auto* mix = mixKnob->getParameterEntry())
        mixKnob->setValue (mix->getValue(), juce::dontSendNotification);

    envelopeDisplay.setAttack (envelope[0]);
    envelopeDisplay.setHold (envelope[1]);
    envelopeDisplay.setDecay (envelope[2]);
    envelopeDisplay.setSustain (envelope[3]);
    envelopeDisplay.setRelease (envelope[4]);
}

void MainEditorComponent::timerCallback()
{
    if (processor.getParameterList().testAndClearValuesChanged())
        refreshFromProcessor();

    // LEDs are touched only when the step changes. A step outside 0 to 15 leaves every LED dark.
    const int step = processor.getCurrentStep();
    if (step != lastCursorStep)
    {
        for (int s = 0; s < 16; ++s)
            cursorLeds[(size_t) s]->setLit (s == step);
        lastCursorStep = step;
    }
}

// The processor's step setters are passed s + 1, while the getters in refreshFromProcessor are
// passed s.
void MainEditorComponent::buttonClicked (juce::Button* b)
{
    for (int s = 0; s < 16; ++s)
    {
        if (b == stepButtons[(size_t) s].get())
        {
            processor.setStepLength (s + 1, stepButtons[(size_t) s]->getValueForStepType());
            // The type may have changed, and the volume bar draws with it.
            stepVolumes[(size_t) s]->repaint();
            return;
        }
    }
}

void MainEditorComponent::sliderValueChanged (juce::Slider* slider)
{
    // Step volumes are matched first; any other slider falls through to the knob branch.
    for (int s = 0; s < 16; ++s)
        if (slider == stepVolumes[(size_t) s].get())
            return processor.setStepVolume (s + 1, (float) slider->getValue());

    // Envelope and mix knobs update the parameter, show a status line such as "MIX: " followed by
    // the parameter's text, then re-read everything, which also redraws the envelope display.
    if (auto* knob = dynamic_cast<CrxRotarySlider*> (slider))
        if (auto* parameter = knob->getParameterEntry())
        {
            processor.setParameterFromEditor (parameter->getIndex(), (float) knob->getValue(), true, true);
            setStatus (knob->getTooltip().upToFirstOccurrenceOf (":", false, false) + ": " + parameter->getText());
            refreshFromProcessor();
        }
}

void MainEditorComponent::setStatus (const juce::String& text)
{
    statusLine.setText (text, juce::dontSendNotification);
}

// While resizing is true, every child is hidden and paint skips the panels, until resizeEnded
// undoes it.
void MainEditorComponent::resizeStarted()
{
    resizing = true;
    // The hidden waveform is reallocated once, when the resize ends, not on every step.
    waveDisplay.setReallocateOnResize (false);
    waveDisplay.stopFeeding();
    setStatus ({});
    updateVisibility();
    repaint();
}

void MainEditorComponent::resizeEnded()
{
    resizing = false;
    waveDisplay.setReallocateOnResize (true);
    // The waveform is allocated once here for the final size.
    waveDisplay.updateAndAllocate();
    setStatus ("Resizer: NEW SIZE set to " + juce::String (getWidth()) + "x" + juce::String (getHeight()));
    updateVisibility();
    repaint();
}

void MainEditorComponent::updateVisibility()
{
    // Every child is hidden, including the status line, the meters and the displays.
    for (auto* child : getChildren())
        child->setVisible (! resizing);
}

void MainEditorComponent::resized()
{
    const float H = (float) getHeight();

    statusLine.setBoundsRelative (0.016f, 0.923f, 0.8f, 0.06f);
    for (int k = 0; k < numEnvelopeKnobs; ++k)
        envelopeKnobs[(size_t) k]->setBoundsRelative (envelopeKnobX[k], 0.765f, 0.045f, 0.085f);
    mixKnob->setBoundsRelative (0.465f, 0.618f, 0.07f, 0.13f);

    for (int s = 0; s < 16; ++s)
    {
        // For example, step 5 is in beat 1 at position 1, so x is 0.0331 + 0.1405 + 0.225, about
        // 0.399 of the width.
        const float x = (float) (s % 4) * stepPitch + (float) (s / 4) * beatPitch + rowLeft;
        stepButtons[(size_t) s]->setBoundsRelative (x, 0.305f, stepWidth, 0.08f);
        stepVolumes[(size_t) s]->setBoundsRelative (x, 0.195f, stepWidth, 0.08f);
        cursorLeds[(size_t) s]->setBoundsRelative (x, 0.275f, stepWidth, 0.03f);
    }
    for (int j = 0; j < 4; ++j)
    {
        // Strip j sits below the step row and strip j + 4 above it, both at the left edge of beat
        // j.
        beatStrips[(size_t) j]->setBoundsRelative ((float) j * beatPitch + rowLeft, 0.39f, beatWidth, 0.035f);
        beatStrips[(size_t) j + 4]->setBoundsRelative ((float) j * beatPitch + rowLeft, 0.155f, beatWidth, 0.035f);
    }

    envelopeDisplay.setBoundsRelative (0.04f, 0.45f, 0.27f, 0.27f);
    waveDisplay.setBoundsRelative (0.69f, 0.45f, 0.27f, 0.27f);
    layout.layoutAll (H);
    inputMeter.setBoundsRelative (0.122f, 0.86325f, 0.154f, 0.045f);
    outputMeter.setBoundsRelative (0.724f, 0.864f, 0.154f, 0.045f);
}

void MainEditorComponent::paint (juce::Graphics& g)
{
    const float H = (float) getHeight();
    // The width is derived from the height. The editor places this component in an area of the
    // screen's proportions, so this matches getWidth to within rounding.
    const float W = KorvaneAudioProcessorEditor::aspectRatio * H;
    const auto& lf = editor.getCrxLookAndFeel();
    const CrxColourScheme scheme (colourSchemeBrightness);

    // The background, panels and labels are drawn only when the component is not resizing.
    if (! resizing)
    {
        g.fillAll (scheme.panel);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.05f), 0.0f, 0.0f,
                                                 juce::Colours::black.withAlpha (0.05f), W, H, false));
        g.fillAll();

        // status panel and the panels around the displays, the step row and the knobs
        g.setGradientFill (juce::ColourGradient (scheme.accent, 0.0f, 0.923f * H, scheme.accent.withAlpha (0.0f), 0.0f, 0.984f * H, false));
        g.fillRoundedRectangle (0.01f * W, 0.923f * H, 0.817f * W, 0.061f * H, 0.01f * H);
        layout.drawPanel (g, 0.215f, 0.14f, 0.57f, 0.3f);
        layout.drawPanel (g, 0.025f, 0.435f, 0.3f, 0.44f);
        layout.drawPanel (g, 0.675f, 0.435f, 0.3f, 0.3f);
        layout.drawPanel (g, 0.116f, 0.857f, 0.199f, 0.0575f);
        layout.drawPanel (g, 0.685f, 0.857f, 0.199f, 0.0575f);

        g.setColour (juce::Colours::black);
        g.setFont (lf.getDisplayFont().withHeight (0.039f * H));
        for (int k = 0; k < numEnvelopeKnobs; ++k)
            g.drawFittedText (envelopeNames[k], { juce::roundToInt (envelopeKnobX[k] * W), juce::roundToInt (0.74f * H),
                                             juce::roundToInt (0.045f * W), juce::roundToInt (0.01f * H) },
                              juce::Justification::centred, 1);
        g.setFont (lf.getDisplayFont().withHeight (0.05f * H));
        g.drawFittedText ("MIX", juce::Rectangle<float> (0.465f * W, 0.568f * H, 0.07f * W, 0.05f * H).toNearestInt(),
                          juce::Justification::centred, 1);
        g.drawFittedText ("IN", juce::Rectangle<float> (0.06f * W, 0.857f * H, 0.05f * W, 0.0575f * H).toNearestInt(),
                          juce::Justification::centredRight, 1);
        g.drawFittedText ("OUT", juce::Rectangle<float> (0.63f * W, 0.857f * H, 0.05f * W, 0.0575f * H).toNearestInt(),
                          juce::Justification::centredRight, 1);
    }

    // The header bar, wordmark, name and border are drawn even while resizing.
    g.setColour (palette::orange);
    g.fillRect (0.0f, 0.0f, W, 0.08f * H);
    if (wordmark != nullptr)
        wordmark->drawWithin (g, { 0.415f * W, 0.014f * H, 0.17f * W, 0.062f * H }, juce::RectanglePlacement::centred, 1.0f);
    g.setColour (juce::Colours::black);
    g.setFont (lf.getDisplayFont().withHeight (0.061f * H));
    g.drawFittedText ("VELMORA", juce::Rectangle<float> (0.852f * W, 0.923f * H, 0.12f * W, 0.061f * H).toNearestInt(),
                      juce::Justification::centred, 1);

    g.drawRoundedRectangle (0.0f, 0.0f, W, H, 0.02f * H, 0.02f * H);
}

} // namespace korvane
