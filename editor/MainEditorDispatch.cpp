// What each parameter and internal value drives on the main screen: worked out once from the
// parameter table, applied by the refresh tick and the full refresh (MainEditorRefresh.cpp).
#include "editor/MainEditorComponent.h"

#include "plugin/KorvaneAudioProcessor.h"

namespace korvane
{

namespace
{
    // Only a value of exactly 1.0 counts as on here, so 0.5 or 0.99 read as off.
    // applyParameterToControl instead uses a 0.5 threshold.
    bool isOn (const juce::var& v) { return (double) v == 1.0; }
}

// Fills one dispatch entry per registered parameter. A knob that carries the parameter wins first.
// Failing that, a pattern address is used, and then the fixed list of knobless globals. A
// parameter matching none of these keeps the kind none and is ignored later.
// applyParameterToControl drops every index beyond this vector, so nothing reaches the screen
// until this has run.
void MainEditorComponent::buildParameterDispatch()
{
    using T = ParameterTarget;
    // assign resets every entry, so calling this again rebuilds the table from scratch instead of
    // keeping stale kinds.
    parameterTargets.assign ((size_t) PluginParameterList::numRegistered, {});
    for (int i = 0; i < PluginParameterList::numRegistered; ++i)
    {
        auto& target = parameterTargets[(size_t) i];

        // Only the first numParameterKnobs knobs are searched. If two knobs carry the same
        // parameter, the later one wins. The attack-to-release test relies on those knob indices
        // forming one contiguous range.
        for (int k = 0; k < numParameterKnobs; ++k)
            if (auto* entry = knobs[(size_t) k]->getParameterEntry(); entry != nullptr && entry->getIndex() == i)
            {
                target.kind = (k >= attackKnob && k <= releaseKnob) ? T::envelopeKnob : T::plainKnob;
                target.knob = (signed char) k;
            }
        // A knob match skips the pattern and global lookups entirely.
        if (target.kind != T::none)
            continue;

        const auto at = ParameterTable::addressOf (i);
        if (at.ofPattern)
        {
            // Pattern and step are stored as signed char, so they must fit in -128..127.
            // applyParameterToControl treats a pattern of 0 or more as bound to a pattern, so only
            // this branch sets it.
            target.pattern = (signed char) at.pattern;
            target.step = (signed char) at.step;
            // There is no default case, so an unlisted PatternParameter keeps the kind none even
            // though pattern and step are filled in.
            switch (at.what)
            {
                case PatternParameter::length:     target.kind = T::patternLength; break;
                case PatternParameter::triplet:    target.kind = T::tripletMode; break;
                case PatternParameter::stepLength: target.kind = T::stepLength; break;
                case PatternParameter::stepVolume: target.kind = T::stepVolume; break;
            }
            continue;
        }

        // The globals without a knob.
        using P = ParameterId;
        // Each pair links a global id to the control kind that shows it. The last matching pair
        // decides the kind.
        static constexpr std::pair<ParameterId, T::Kind> controls[] = {
            { P::bypass, T::bypass }, { P::muteAll, T::muteAll }, { P::lowpassActive, T::lowpass },
            { P::driveActive, T::drive }, { P::echoActive, T::echo }, { P::echoPingPong, T::pingPong },
            { P::echoTypeNormal, T::echoNormal }, { P::echoTypeTriplet, T::echoTriplet },
            { P::patternSelect, T::patternSelect } };
        for (const auto& [id, kind] : controls)
            if (at.id == id)
                target.kind = kind;
    }
}

// Moves the on-screen control to a parameter's value with dontSendNotification, so no listener
// fires and the change is not sent back to the processor as a new edit.
void MainEditorComponent::applyParameterToControl (int index, float value)
{
    if (index < 0 || index >= (int) parameterTargets.size())
        return;
    using T = ParameterTarget;
    const auto& target = parameterTargets[(size_t) index];
    // Toggle kinds switch at 0.5: for example, 0.4 shows off and 0.6 shows on.
    const bool on = value > 0.5f;
    // The screen only shows the selected pattern. A change to a step of pattern 3 while pattern 1
    // is selected therefore leaves every control alone.
    if (target.pattern >= 0 && target.pattern != processor.getSelectedPattern())
        return;

    switch (target.kind)
    {
        case T::none: break;
        case T::bypass:   bypassButton->setToggleState (on, juce::dontSendNotification); setBypassView (on); break;
        case T::muteAll:  muteAllButton->setToggleState (on, juce::dontSendNotification); setMuteAllView (on); break;
        case T::plainKnob:     knobs[(size_t) target.knob]->setValue (value, juce::dontSendNotification); break;
        case T::envelopeKnob:
            knobs[(size_t) target.knob]->setValue (value, juce::dontSendNotification);
            // Beyond the knob itself, the envelope drawing takes the same value. Any envelope knob
            // not listed here falls to the release case.
            switch (target.knob)
            {
                case attackKnob:  envelopeDisplay->setAttack (value); break;
                case holdKnob:    envelopeDisplay->setHold (value); break;
                case decayKnob:   envelopeDisplay->setDecay (value); break;
                case sustainKnob: envelopeDisplay->setSustain (value); break;
                default:          envelopeDisplay->setRelease (value); break;
            }
            break;
        case T::lowpass:  lowpassButton->setToggleState (on, juce::dontSendNotification); setLowpassActive (on); break;
        case T::drive:    driveButton->setToggleState (on, juce::dontSendNotification); setDriveActive (on); break;
        case T::echo:     echoButton->setToggleState (on, juce::dontSendNotification); setEchoActive (on); break;
        case T::pingPong: pingPongButton->setToggleState (on, juce::dontSendNotification); break;
        case T::echoNormal:
        case T::echoTriplet:
            // The value is not used. The echo time is only redrawn when the changed parameter is
            // the one on show: the triplet one in triplet view, the normal one otherwise.
            if (flags.tripletView == (target.kind == T::echoTriplet))
                showEchoTime();
            break;
        case T::patternSelect:
            // The index is clamped to the eight buttons, so an out-of-range result lands on button
            // 0 or 7.
            patternButtons[(size_t) juce::jlimit (0, 7, patternIndexFromValue (value))]->setToggleState (true, juce::dontSendNotification);
            break;
        case T::patternLength:
            // The length is read back from the processor rather than from value, and cached for
            // the length buttons' plus and minus steps.
            patternLengthBeats = processor.getSelectedPatternLengthBeats();
            showPatternLength (patternLengthBeats);
            break;
        case T::tripletMode:
            tripletButton->setToggleState (on, juce::dontSendNotification);
            setTripletView (on);
            break;
        case T::stepLength:
        {
            auto& button = *stepButtons[(size_t) target.step];
            // The step type is compared before and after, so the volume bar is repainted only when
            // the type really changed.
            const int before = button.getStepType();
            button.setStepTypeFromValue (value);
            // the volume bar is drawn dimmed under a NoStep
            if (button.getStepType() != before)
                stepVolumes[(size_t) target.step]->repaint();
            break;
        }
        case T::stepVolume:
            stepVolumes[(size_t) target.step]->setValue (value, juce::dontSendNotification);
            break;
    }
}

void MainEditorComponent::applyInternalValue (int index)
{
    const auto value = internalValues.getValueAt (index);
    const bool on = isOn (value);
    switch (index)
    {
        case InternalValueStore::expertModeIsActive:
            setExpertMode (on);
            expertButton->setToggleState (on, juce::dontSendNotification);
            break;
        case InternalValueStore::globalFxOffIsActive:
            globalFxOffButton->setToggleState (on, juce::dontSendNotification);
            setGlobalFxOff (on);
            break;
        case InternalValueStore::inputSignalIsMono:
            // This acts only on a real change. Both meters switch mode, and setEchoActive is run
            // again with the echo's current state after the mono flag has moved.
            if (on != flags.inputIsMono)
            {
                flags.inputIsMono = on;
                inputMeter->setMono (on);
                outputMeter->setMono (on);
                setEchoActive (flags.echoActive);
            }
            break;
        case InternalValueStore::waveDisplayZoomFactorYNormed:
            knobs[zoomKnob]->setValue ((double) value, juce::dontSendNotification);
            // The normed value maps to a factor of 20 to the power v: 0 gives 1, 0.5 about 4.47,
            // and 1 gives 20. sliderValueChanged applies the same mapping.
            waveDisplay->setZoomY (std::pow (20.0f, (float) (double) value));
            break;
        case InternalValueStore::waveDisplayCursorTailBrightness:
            knobs[cursorTailKnob]->setValue ((double) value, juce::dontSendNotification);
            waveDisplay->setCursorTailBrightness ((float) (double) value);
            break;
        case InternalValueStore::waveDisplayRhythmicLinesBrightness:
            knobs[rhythmicLinesKnob]->setValue ((double) value, juce::dontSendNotification);
            waveDisplay->setRhythmicLinesBrightness ((float) (double) value);
            break;
        case InternalValueStore::dawTimingOffsetState:
            infoScreen->setTimingOffsetEnabled (on);
            break;
        case InternalValueStore::dawTimingOffsetInSamples:
            infoScreen->setTimingOffsetText ((int) value);
            break;
        case InternalValueStore::isPlayingState:
            updateAutoRunIndicator();
            break;
        case InternalValueStore::autoRunInStopMode:
            // Unlike isOn, this goes through the var's own bool conversion.
            autoRun = (bool) value;
            updateAutoRunIndicator();
            break;
        case InternalValueStore::isRunningState:
            isRunning = (bool) value;
            runButton->setToggleState (isRunning, juce::dontSendNotification);
            runIndicator->setToggleState (isRunning, juce::dontSendNotification);
            stopIndicator->setToggleState (! isRunning, juce::dontSendNotification);
            lastCursorStep = -1; // the running light follows the state at the next tick
            updateAutoRunIndicator();
            break;
        case InternalValueStore::patternCommandTabContent:
            // The tab number is passed straight through; the tab buttons use 1..4.
            setPatternCommandTab ((int) value);
            break;
        default:
            break;
    }
}

} // namespace korvane
