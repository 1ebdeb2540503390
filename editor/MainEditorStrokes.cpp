// Steps painted with one stroke: press on a step button and drag across its neighbours, and
// every step the stroke enters takes the type the first one got (the first does what a click
// does); drag from a step-volume slider across the others, and each slider the stroke crosses
// takes the height of the pointer. One stroke is one undo step. A click without a drag, the
// beat strips, knobs and pattern commands are as they were.
#include "editor/MainEditorComponent.h"

#include "plugin/KorvaneAudioProcessor.h"
#include "widgets/CrxStepSeqButton.h"
#include "widgets/CrxStepVolumeSlider.h"

namespace korvane
{

void MainEditorComponent::beginStroke (const juce::MouseEvent& e)
{
    stroke = {};
    for (int s = 0; s < 16; ++s)
    {
        if (e.eventComponent == stepButtons[(size_t) s].get())
            stroke.row = StepStroke::Row::lengths;
        else if (e.eventComponent == stepVolumes[(size_t) s].get())
            stroke.row = StepStroke::Row::volumes;
        else
            continue;
        stroke.origin = stroke.last = s;
        return;
    }
}

int MainEditorComponent::strokeStepAt (juce::Point<int> inMain, bool volumes) const
{
    for (int s = 0; s < 16; ++s)
    {
        const juce::Component* c = volumes ? static_cast<const juce::Component*> (stepVolumes[(size_t) s].get())
                                           : static_cast<const juce::Component*> (stepButtons[(size_t) s].get());
        if (c->isShowing() && c->isEnabled() && getLocalArea (c, c->getLocalBounds()).contains (inMain))
            return s;
    }
    return -1;
}

void MainEditorComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (stroke.row == StepStroke::Row::none || ! e.mods.isAnyMouseButtonDown())
        return;
    const auto at = e.getEventRelativeTo (this).getPosition();
    const bool volumes = stroke.row == StepStroke::Row::volumes;
    const int s = strokeStepAt (at, volumes);
    if (s < 0 || s == stroke.origin)
        return;

    if (volumes)
    {
        paintStepVolume (s, at);
        return;
    }
    if (s == stroke.last)
        return;
    if (! stroke.painting)
    {
        // The stroke leaves the first step: it does what a click does, and its new type is
        // what the stroke paints.
        stroke.painting = true;
        auto& first = *stepButtons[(size_t) stroke.origin];
        const auto& mods = e.mods;
        const bool backwards = mods.isRightButtonDown() || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown();
        stroke.paintType = (first.getStepType() + (backwards ? 3 : 1)) % 4;
        paintStepType (stroke.origin);
    }
    paintStepType (s);
    stroke.last = s;
}

void MainEditorComponent::mouseUp (const juce::MouseEvent&)
{
    // The whole stroke is one undo step. (A volume stroke ends with its slider's drag, which
    // begins the next step itself.)
    if (stroke.painting)
        processor.beginNewTransaction();
    stroke = {};
}

void MainEditorComponent::paintStepType (int step)
{
    auto& button = *stepButtons[(size_t) step];
    button.setStepType (stroke.paintType);
    setParameter (selectedStepIndex (PatternParameter::stepLength, step), button.getValueForStepType(), false);
    // the volume bar is drawn dimmed under a NoStep
    stepVolumes[(size_t) step]->repaint();
}

void MainEditorComponent::paintStepVolume (int step, juce::Point<int> inMain)
{
    auto& slider = *stepVolumes[(size_t) step];
    // The pointer's height on the slider's track, as a drag on that slider would set it.
    const auto local = slider.getLocalPoint (this, inMain).toFloat();
    const auto track = slider.getLookAndFeel().getSliderLayout (slider).sliderBounds.toFloat();
    if (track.getHeight() <= 0.0f)
        return;
    const double proportion = juce::jlimit (0.0, 1.0, (double) ((track.getBottom() - local.y) / track.getHeight()));
    slider.setValue (slider.proportionOfLengthToValue (proportion), juce::sendNotificationSync);
}

} // namespace korvane
