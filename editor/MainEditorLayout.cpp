// Placement of the main screen's controls in proportions of its size. Controls registered in
// the proportional layout are placed by it; the others get their relative bounds here.
#include "editor/MainEditorComponent.h"

#include "editor/KorvaneAudioProcessorEditor.h"
#include "editor/ProportionalLayout.h"

namespace korvane
{

namespace
{
    struct Placement { float x, y, w, h; };

    // Relative bounds of the parameter and display knobs, in the order of MainEditorComponent::Knob.
    const Placement knobPlacements[MainEditorComponent::numKnobs] = {
        { 0.2835f, 0.864f, 0.025f, 0.05f },  { 0.465f, 0.618f, 0.07f, 0.13f },   { 0.6915f, 0.864f, 0.025f, 0.05f },
        { 0.04f, 0.765f, 0.045f, 0.085f },   { 0.09625f, 0.765f, 0.045f, 0.085f }, { 0.1525f, 0.765f, 0.045f, 0.085f },
        { 0.20875f, 0.765f, 0.045f, 0.085f }, { 0.265f, 0.765f, 0.045f, 0.085f },  { 0.74625f, 0.765f, 0.045f, 0.085f },
        { 0.69f, 0.765f, 0.045f, 0.085f },   { 0.8025f, 0.765f, 0.045f, 0.085f }, { 0.85875f, 0.765f, 0.045f, 0.085f },
        { 0.915f, 0.765f, 0.045f, 0.085f },
        { 0.331f, 0.535f, 0.045f, 0.085f },  { 0.331f, 0.65f, 0.045f, 0.085f },   { 0.402f, 0.535f, 0.045f, 0.085f },
        { 0.402f, 0.65f, 0.045f, 0.085f },   { 0.546f, 0.535f, 0.045f, 0.085f },  { 0.546f, 0.65f, 0.045f, 0.085f },
        { 0.965f, 0.45f, 0.025f, 0.05f },    { 0.965f, 0.552f, 0.025f, 0.05f },   { 0.965f, 0.501f, 0.025f, 0.05f },
    };
}

// Places every control on each resize. H is the real height, but W is the editor's aspect ratio
// times H rather than getWidth(). Areas given in pixels, such as logoArea and the font, therefore
// scale with the height alone; for example, with a ratio of 2 and a height of 400, W is 800 and
// the logo starts at x = 332.
void MainEditorComponent::resized()
{
    // The height is stored in the member before anything else in this method uses it.
    height = (float) getHeight();
    const float H = height;
    const float W = KorvaneAudioProcessorEditor::aspectRatio * H;

    // The info screen covers the whole component, on top of the layout below.
    infoScreen->setBounds (getLocalBounds());

    settingsButton->setBoundsRelative (0.95850396f, 0.017f, 0.031496063f, 0.056f);
    // logoArea is only a rectangle, not a component: paintLogos draws the main logo into it, so it
    // must be set here before the next paint.
    logoArea = juce::Rectangle<float> (0.415f * W, 0.014f * H, 0.17f * W, 0.062f * H).toNearestInt();
    statusLine.setBoundsRelative (0.016f, 0.923f, 0.8f, 0.06f);
    *regularFont = regularFont->withHeight (0.06f * H);
    // The base font is scaled to 6% of the height and written back. Paint code derives its caption
    // sizes from it with withHeight.
    statusLine.setFont (*regularFont);

    channelNameLabel->setBoundsRelative (0.73400396f, 0.015f, 0.22f, 0.06f);
    presetNameLabel->setBoundsRelative (0.2675f, 0.095f, 0.465f, 0.05f);
    positionLabel->setBoundsRelative (0.33f, 0.767f, 0.1f, 0.05f);
    timeLabel->setBoundsRelative (0.33f, 0.859f, 0.1f, 0.04f);

    // Knobs are visited in enum order, so knobPlacements must keep that same order and have
    // exactly numKnobs entries.
    for (int k = 0; k < numKnobs; ++k)
    {
        if (k == zoomKnob)
        {
            // the pattern section and the echo-time box come before the display knobs
            const float e = flags.expertMode ? 0.0f : 0.085f;
            tripletButton->setBoundsRelative (0.7975f + e, 0.333f, 0.085f, 0.0455f);
            lengthMinusButton->setBoundsRelative (0.7975f + e, 0.243f, 0.022f, 0.0455f);
            lengthPlusButton->setBoundsRelative (0.8605f + e, 0.243f, 0.022f, 0.0455f);
            patternLengthLabel->setBoundsRelative (0.7985f + e, 0.244f, 0.083f, 0.0435f);
            echoTimeBox->setBoundsRelative (0.601f, 0.54975f, 0.0708f, 0.0455f);
        }
        const auto& p = knobPlacements[k];
        knobs[(size_t) k]->setBoundsRelative (p.x, p.y, p.w, p.h);
    }

    layOutStepRow();

    // Two columns of four: buttons 0..3 at x 0.91 and 4..7 at x 0.949, with y = 0.182 + 0.058 × (i
    // % 4). For example, i = 6 gives y 0.298.
    for (int i = 0; i < 8; ++i)
        patternButtons[(size_t) i]->setBoundsRelative (i < 4 ? 0.91f : 0.949f, 0.182f + 0.058f * (float) (i % 4), 0.032f, 0.045f);

    // The MIDI light exists only when the processor plays patterns from MIDI; see createMidiLight.
    if (midiLight != nullptr)
        midiLight->setBoundsRelative (0.91f, 0.408f, 0.071f, 0.034f);

    envelopeDisplay->setBoundsRelative (0.04f, 0.45f, 0.27f, 0.27f);
    waveDisplay->setBoundsRelative (0.69f, 0.45f, 0.27f, 0.27f);
    saveDialog->setBoundsRelative (0.3f, 0.16f, 0.4f, 0.4f);

    // Places the controls registered in the proportional layout, using the current height.
    layout.layoutAll (H);

    inputMeter->setBoundsRelative (0.122f, 0.86325f, 0.154f, 0.045f);
    outputMeter->setBoundsRelative (0.724f, 0.864f, 0.154f, 0.045f);
}

} // namespace korvane
