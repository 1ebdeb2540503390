// The main screen follows the processor by polling: a 70 ms tick (with the screen's refreshes,
// so it wakes the program no more often than the screen does) reads the change flags, the
// internal-value change list, the step and transport state and the mouse, and updates only
// what changed. The full refresh applies everything at once.
#include "editor/MainEditorComponent.h"

#include "editor/KorvaneAudioProcessorEditor.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "processor/PlainNumber.h"

namespace korvane
{

namespace
{
    juce::int64 now() { return juce::Time::getCurrentTime().toMilliseconds(); }
    bool isOn (const juce::var& v) { return (double) v == 1.0; }
    juce::String twoDigits (int n) { return juce::String (n).paddedLeft ('0', 2); }
}

void MainEditorComponent::buildParameterDispatch()
{
    using T = ParameterTarget;
    parameterTargets.assign ((size_t) PluginParameterList::numRegistered, {});
    for (int i = 0; i < PluginParameterList::numRegistered; ++i)
    {
        auto& target = parameterTargets[(size_t) i];

        for (int k = 0; k < numParameterKnobs; ++k)
            if (auto* entry = knobs[(size_t) k]->getParameterEntry(); entry != nullptr && entry->getIndex() == i)
            {
                target.kind = (k >= attackKnob && k <= releaseKnob) ? T::envelopeKnob : T::plainKnob;
                target.knob = (signed char) k;
            }
        if (target.kind != T::none)
            continue;

        const auto at = ParameterTable::addressOf (i);
        if (at.ofPattern)
        {
            target.pattern = (signed char) at.pattern;
            target.step = (signed char) at.step;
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

void MainEditorComponent::applyParameterToControl (int index, float value)
{
    if (index < 0 || index >= (int) parameterTargets.size())
        return;
    using T = ParameterTarget;
    const auto& target = parameterTargets[(size_t) index];
    const bool on = value > 0.5f;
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
            if (flags.tripletView == (target.kind == T::echoTriplet))
                showEchoTime();
            break;
        case T::patternSelect:
            patternButtons[(size_t) juce::jlimit (0, 7, patternIndexFromValue (value))]->setToggleState (true, juce::dontSendNotification);
            break;
        case T::patternLength:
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
            setPatternCommandTab ((int) value);
            break;
        default:
            break;
    }
}

void MainEditorComponent::updateAutoRunIndicator()
{
    if (autoRunIndicator->isEnabled() != autoRun)
        autoRunIndicator->setEnabled (autoRun);
    autoRunIndicator->setToggleState (autoRun && isRunning && ! processor.isHostPlaying(), juce::dontSendNotification);
}

void MainEditorComponent::fullRefresh()
{
    parameters.testAndClearValuesChanged();
    for (int i = 0; i < PluginParameterList::numRegistered; ++i)
        applyParameterToControl (i, parameters.getParameter (i));
    presetNameLabel->setText (processor.getCurrentPresetName(), juce::dontSendNotification);
    setChannelName (processor.getChannelName());
    applyColourScheme();
    for (int i = 0; i < InternalValueStore::numEntries; ++i)
        applyInternalValue (i);
    flags.isInitialised = true;
    updateUndoRedoButtons();
    updateVisibility();
}

//============================================================================== the tick
void MainEditorComponent::timerCallback()
{
    if (parameters.testAndClearValuesChanged())
        for (int i = 0; i < PluginParameterList::numRegistered; ++i)
            applyParameterToControl (i, parameters.getParameter (i));
    if (parameters.testAndClearSampleRateChanged() && infoScreen->isVisible())
        infoScreen->repaint();
    auto& notices = processor.getEditorNotices();
    if (notices.testAndClearPresetNameChanged())
        presetNameLabel->setText (processor.getCurrentPresetName(), juce::dontSendNotification);
    if (notices.testAndClearUndoStateChanged())
        updateUndoRedoButtons();

    for (int index = internalValues.popChanged(); index >= 0; index = internalValues.popChanged())
        applyInternalValue (index);

    expireStatus();
    watchPopupMenu();
    updateStepCursor();
    updateTransportLabels();

    // One hit test of the desktop per tick serves the status line and every widget that
    // follows the pointer.
    auto* hovered = componentUnderMouse();
    updateHoverStatus (hovered);
    updatePointerFollowers (hovered);
}

void MainEditorComponent::updatePointerFollowers (const juce::Component* hovered)
{
    if (! flags.sliderDragActive)
        for (auto& button : stepButtons)
            button->updateHover (hovered);
    for (auto* row : { &lowerStrips, &upperStrips })
        for (auto& strip : *row)
            strip->tick (hovered);
}

void MainEditorComponent::expireStatus()
{
    if (statusLine.getText().isEmpty() || flags.isResizing)
        return;
    const auto t = now();
    if (statusLocked)
    {
        if (t - statusLockedTime > 3000)
        {
            statusLine.setText ({}, juce::dontSendNotification);
            statusLocked = false;
        }
    }
    else if (t - statusTime > 6000)
        statusLine.setText ({}, juce::dontSendNotification);
}

juce::Component* MainEditorComponent::componentUnderMouse() const
{
    // What the pointer's own events found, in the window's own coordinates: the component a
    // click there reaches. A hit test of the desktop at the system's pointer position depends
    // on where the window system says the window is, which need not agree with its events; the
    // status line could then show the tooltip of a neighbouring control.
    return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
}

bool MainEditorComponent::isMouseOverMenuOrSettingsButton() const
{
    auto* c = componentUnderMouse();
    if (c == settingsButton.get())
        return true;
    while (c != nullptr && c->getName().isEmpty())
        c = c->getParentComponent();
    return c != nullptr && c->getName() == "menu";
}

void MainEditorComponent::watchPopupMenu()
{
    if (! flags.popupMenuOpen || now() - popupOpenTime <= 2000)
        return;
    if (isMouseOverMenuOrSettingsButton())
        popupOpenTime = now();
    else
    {
        juce::PopupMenu::dismissAllActiveMenus();
        flags.popupMenuOpen = false;
    }
}

void MainEditorComponent::updateStepCursor()
{
    const int step = processor.getCurrentStep();
    if (step == lastCursorStep)
        return;
    lastCursorStep = step;
    for (int i = 0; i < 16; ++i)
        cursorLeds[(size_t) i]->setLit (i == step && isRunning);
}

void MainEditorComponent::updateTransportLabels()
{
    displayPpq = processor.getPpqPosition();
    displayBpm = processor.getBpm();

    const auto whole = (juce::int64) displayPpq;
    const int ticks = juce::jmax (0, (int) (960.0 * (displayPpq - (double) whole)));
    positionLabel->setText (juce::String (whole / 4 + 1).paddedLeft ('0', 3) + "." + juce::String (whole % 4 + 1) + "."
                                + juce::String (ticks),
                            juce::dontSendNotification);

    // Before the processor has seen a tempo it reports none (-1): the time is shown as zero.
    juce::String time ("00:00");
    if (displayBpm > 0.0)
    {
        const double minutes = displayPpq / displayBpm;
        const auto wholeMinutes = (int) minutes;
        time = twoDigits (wholeMinutes) + ":" + twoDigits ((int) (60.0 * (minutes - wholeMinutes)));
    }
    timeLabel->setText (time, juce::dontSendNotification);
    bpmLabel->setText (juce::String (PlainNumber::formatFixed (displayBpm > 0.0 ? displayBpm : 0.0, 2)) + " BPM",
                       juce::dontSendNotification);

    if (now() - changedEntityTime > 1000)
    {
        changedNameLabel->setText ({}, juce::dontSendNotification);
        changedValueLabel->setText ({}, juce::dontSendNotification);
    }
}

void MainEditorComponent::updateHoverStatus (juce::Component* hovered)
{
    if (flags.sliderDragActive)
        return;
    // Leaving a control takes its tooltip out of the status line; messages stay until they expire.
    auto clearTooltip = [this]
    {
        if (! statusLocked && statusShowsTooltip)
        {
            statusLine.setText ({}, juce::dontSendNotification);
            statusTime = now();
        }
        statusShowsTooltip = false;
    };
    if (hovered == nullptr)
        return clearTooltip();
    if (hovered == this || hovered == tabBackground.get())
        clearTooltip();
    if (! editor.isParentOf (hovered))
        return;

    if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (hovered); client != nullptr && ! statusLocked)
    {
        const auto tip = client->getTooltip();
        if (tip.isNotEmpty())
        {
            statusLine.setText (tip, juce::dontSendNotification);
            statusTime = now();
            statusShowsTooltip = true;
        }
        else
            clearTooltip();
    }

    const int row = commandRowOf (hovered);
    if (tabBackground->getHighlightedRow() != row)
    {
        tabBackground->setHighlightedRow (row);
        tabBackground->repaint();
    }
    const int tab = commandTabOf (hovered);
    for (size_t g = 0; g < commandGroups.size(); ++g)
        for (auto* button : commandGroups[g])
            button->setAlpha (tab == (int) g + 1 ? (button == hovered ? highlightedOpacity : fadedOpacity) : normalOpacity);
}

} // namespace korvane
