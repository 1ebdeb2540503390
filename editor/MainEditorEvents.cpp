// What the main screen's controls do: every edit goes through the processor's editor path, so
// that one click or one drag is one undo step and the host hears of it; messages go to the
// status line.
#include "editor/MainEditorComponent.h"

#include "editor/KorvaneAudioProcessorEditor.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "presets/PresetNames.h"

namespace korvane
{

namespace
{
    // Wall-clock milliseconds, used to stamp the status line and the changed-parameter labels.
    juce::int64 now() { return juce::Time::getCurrentTime().toMilliseconds(); }
}

//============================================================================== status line
void MainEditorComponent::setStatusTransient (const juce::String& text)
{
    // While a lasting message holds the line, transient messages are dropped rather than queued.
    if (statusLocked)
        return;
    statusTime = now();
    statusShowsTooltip = false;
    statusLine.setText (text, juce::dontSendNotification);
}

void MainEditorComponent::setStatusLasting (const juce::String& text, int milliseconds)
{
    // Locks the line for the given milliseconds so transient messages cannot overwrite this text.
    // A call without a duration uses the header's default.
    statusLocked = true;
    statusLockedTime = now();
    statusLockedFor = milliseconds;
    statusShowsTooltip = false;
    statusLine.setText (text, juce::dontSendNotification);
}

//============================================================================== shared routines
void MainEditorComponent::setParameter (int index, float value, bool beginTransaction)
{
    processor.setParameterFromEditor (index, value, beginTransaction, true);
    // Bypass and mute-all are written like any parameter, but they are not shown in the
    // changed-name and changed-value labels.
    if (index != ParameterTable::indexOf (ParameterId::bypass) && index != ParameterTable::indexOf (ParameterId::muteAll))
        showChangedEntity (parameters.get (index));
}

int MainEditorComponent::selectedStepIndex (PatternParameter what, int step) const
{
    // Step edits always address the pattern currently selected in the processor, never the one
    // that was selected when the gesture began.
    return ParameterTable::indexOf (what, processor.getSelectedPattern(), step);
}

void MainEditorComponent::showChangedEntity (const PluginParameter* entry)
{
    // A null entry blanks both labels and leaves changedEntityTime unchanged.
    if (entry == nullptr)
    {
        changedNameLabel->setText ({}, juce::dontSendNotification);
        changedValueLabel->setText ({}, juce::dontSendNotification);
        return;
    }
    changedNameLabel->setText (entry->getName(), juce::dontSendNotification);
    changedValueLabel->setText (entry->getText(), juce::dontSendNotification);
    changedEntityTime = now();
}

void MainEditorComponent::setToggleParameter (ParameterId id, const juce::Button& button)
{
    // The toggle state has already flipped when this runs, so the new state is written as 1 or 0.
    // Each toggle starts its own undo step.
    setParameter (ParameterTable::indexOf (id), button.getToggleState() ? 1.0f : 0.0f, true);
}

int MainEditorComponent::knobIndexOf (const juce::Slider* slider) const noexcept
{
    // All numKnobs knobs are searched, including the display knobs with no parameter. The result
    // is -1 when the slider is not a knob.
    for (int k = 0; k < numKnobs; ++k)
        if (knobs[(size_t) k].get() == slider)
            return k;
    return -1;
}

void MainEditorComponent::setHoverTracking (bool on)
{
    // Hover tracking on the step buttons and beat strips is switched off during a drag and on
    // again at its end.
    for (auto& button : stepButtons)
        button->setHoverTrackingEnabled (on);
    for (auto* row : { &lowerStrips, &upperStrips })
        for (auto& strip : *row)
            strip->setHoverTrackingEnabled (on);
}

//============================================================================== sliders
void MainEditorComponent::sliderValueChanged (juce::Slider* slider)
{
    const float value = (float) slider->getValue();
    // The 16 step volume bars are checked before the knobs. Their values are written without a new
    // transaction, so a drag collapses into the single undo step closed at sliderDragEnded.
    for (int s = 0; s < 16; ++s)
        if (slider == stepVolumes[(size_t) s].get())
            return setParameter (selectedStepIndex (PatternParameter::stepVolume, s), value, false);

    switch (knobIndexOf (slider))
    {
        case -1: return;
        case zoomKnob:
            // The three display knobs write to the internal value store, not to parameters. Their
            // changes therefore create no undo step and no host automation.
            internalValues.setValueAt (InternalValueStore::waveDisplayZoomFactorYNormed, (double) value);
            waveDisplay->setZoomY (std::pow (20.0f, value));
            return;
        case cursorTailKnob:
            internalValues.setValueAt (InternalValueStore::waveDisplayCursorTailBrightness, (double) value);
            waveDisplay->setCursorTailBrightness (value);
            return;
        case rhythmicLinesKnob:
            internalValues.setValueAt (InternalValueStore::waveDisplayRhythmicLinesBrightness, (double) value);
            waveDisplay->setRhythmicLinesBrightness (value);
            return;
        default:
            // Every other knob is assumed to be a CrxRotarySlider. A knob without a parameter
            // entry changes nothing.
            if (auto* entry = static_cast<CrxRotarySlider*> (slider)->getParameterEntry())
                setParameter (entry->getIndex(), value, false);
            return;
    }
}

void MainEditorComponent::sliderDragStarted (juce::Slider* slider)
{
    flags.sliderDragActive = true;
    setHoverTracking (false);

    const PluginParameter* entry = nullptr;
    const int k = knobIndexOf (slider);
    if (k >= 0)
    {
        entry = knobs[(size_t) k]->getParameterEntry();
        // The envelope segment to highlight is the knob's offset from attackKnob, so the attack
        // knob lights segment 0.
        if (k >= attackKnob && k <= releaseKnob)
            envelopeDisplay->setHighlightedSegment (k - attackKnob);
    }
    else if (auto* volume = dynamic_cast<CrxStepVolumeSlider*> (slider))
        entry = volume->getParameterEntry();

    // The host gesture opens here and closes in sliderDragEnded, so the host records the whole
    // drag as one gesture.
    if (entry != nullptr)
        if (auto* parameter = processor.getHostParameter (entry->getIndex()))
            parameter->beginChangeGesture();
}

void MainEditorComponent::sliderDragEnded (juce::Slider* slider)
{
    flags.sliderDragActive = false;
    setHoverTracking (true);

    const PluginParameter* entry = nullptr;
    const int k = knobIndexOf (slider);
    if (k >= 0)
    {
        // The highlight is cleared for any knob, envelope or not.
        envelopeDisplay->setHighlightedSegment (CrxEnvAHDSRComponent::noSegment);
        entry = knobs[(size_t) k]->getParameterEntry();
    }
    else if (auto* volume = dynamic_cast<CrxStepVolumeSlider*> (slider))
        entry = volume->getParameterEntry();
    else
        return;

    // Closes the drag's undo step, so the next edit starts a new one.
    processor.beginNewTransaction();
    if (entry != nullptr)
        if (auto* parameter = processor.getHostParameter (entry->getIndex()))
            parameter->endChangeGesture();
}

//============================================================================== buttons
void MainEditorComponent::buttonClicked (juce::Button* b)
{
    // The toggle has already flipped, so state is the new state.
    const bool state = b->getToggleState();

    // Changing preset replaces every value, so the whole screen is redrawn from the processor.
    if (b == nextButton.get())            { processor.nextPreset(); fullRefresh(); }
    else if (b == prevButton.get())       { processor.previousPreset(); fullRefresh(); }
    else if (b == undoButton.get())       undoEdit();
    else if (b == redoButton.get())       redoEdit();
    else if (b == saveButton.get())       showSaveDialog();
    else if (b == settingsButton.get())   showSettingsMenu();
    else if (b == runButton.get())        processor.setInternalValue ("viIsRunningState", state ? 1.0 : 0.0);
    else if (b == bypassButton.get())     { setToggleParameter (ParameterId::bypass, *b); setBypassView (state); }
    else if (b == muteAllButton.get())    { setToggleParameter (ParameterId::muteAll, *b); setMuteAllView (state); }
    else if (b == tripletButton.get())    { processor.setTripletMode (state); setTripletView (state); }
    else if (b == lengthMinusButton.get() || b == lengthPlusButton.get())
    {
        const bool shorter = b == lengthMinusButton.get();
        // Lengths step among 1, 2 and 4 beats. Minus gives 4 to 2, 2 to 1 and 1 to 1; plus gives 1
        // to 2, 2 to 4 and 4 to 4. A cached 3 would go to 1 or 4.
        const int beats = shorter ? (patternLengthBeats >= 4 ? 2 : 1) : (patternLengthBeats <= 1 ? 2 : 4);
        // At either end of the range the click changes nothing, and the processor is not called.
        if (beats == patternLengthBeats)
            return;
        processor.setPatternLength (beats);
        patternLengthBeats = beats;
        showPatternLength (beats);
    }
    else if (b == expertButton.get())
        internalValues.setValueAt (InternalValueStore::expertModeIsActive, state ? 1.0 : 0.0);
    else if (b == globalFxOffButton.get())
    {
        processor.setInternalValue ("viGlobalFxOffIsActive", state ? 1.0 : 0.0);
        setGlobalFxOff (state);
    }
    else if (b == lowpassButton.get())    { setToggleParameter (ParameterId::lowpassActive, *b); setLowpassActive (state); }
    else if (b == driveButton.get())      { setToggleParameter (ParameterId::driveActive, *b); setDriveActive (state); }
    else if (b == echoButton.get())       { setToggleParameter (ParameterId::echoActive, *b); setEchoActive (state); }
    else if (b == pingPongButton.get())   setToggleParameter (ParameterId::echoPingPong, *b);
    else if (runPatternCommand (b))       return;
    else
    {
        for (int t = 0; t < 4; ++t)
            if (b == tabButtons[(size_t) t].get())
                return setPatternCommandTab (t + 1);
        for (int i = 0; i < 8; ++i)
            if (b == patternButtons[(size_t) i].get())
                return processor.selectPattern (i);
        for (int s = 0; s < 16; ++s)
        {
            if (b != stepButtons[(size_t) s].get())
                continue;
            // A stroke that ends where it began is no click: the first step already did what a
            // click does when the stroke left it.
            if (stroke.painting)
            {
                // The button has already flipped its own type on the click, so it is set back to
                // the length the processor holds.
                stepButtons[(size_t) s]->setStepTypeFromValue (processor.getStepLength (s));
                return;
            }
            // The click starts its own undo step with the step type the button now shows.
            setParameter (selectedStepIndex (PatternParameter::stepLength, s), stepButtons[(size_t) s]->getValueForStepType(), true);
            // the volume bar is drawn dimmed under a NoStep
            stepVolumes[(size_t) s]->repaint();
            return;
        }
    }
}

//============================================================================== labels, combo box, beat strips
void MainEditorComponent::labelTextChanged (juce::Label* label)
{
    // The text is trimmed before both the channel name and the preset name are used.
    const auto text = label->getText().trim();
    if (label == channelNameLabel.get())
        return setChannelName (text);
    if (label != presetNameLabel.get())
        return;

    const auto cleaned = PresetNames::cleanTypedName (text);
    // The name must still be non-empty after cleaning, and the processor must accept the rename.
    // On success the label shows the cleaned form.
    if (cleaned.isNotEmpty() && processor.renamePresetFromEditor (text))
        presetNameLabel->setText (cleaned, juce::dontSendNotification);
    else
    {
        setStatusLasting ("PRESET NAME: new preset name not accepted !!!");
        // On a refused rename, the label falls back to the processor's program 0 name.
        presetNameLabel->setText (processor.getProgramName (0), juce::dontSendNotification);
    }
}

void MainEditorComponent::editorShown (juce::Label* label, juce::TextEditor& textEditor)
{
    if (label != channelNameLabel.get())
        return;
    // The editor's font height is set to the label's height, so typed text matches the label's
    // size.
    textEditor.applyFontToAllText (textEditor.getFont().withHeight ((float) label->getHeight()), true);
}

void MainEditorComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box != echoTimeBox.get())
        return;
    const int row = box->getSelectedItemIndex();
    // The selected index is -1 when nothing is selected, and that case is ignored along with any
    // out-of-range row.
    if (row < 0 || row >= numEchoTimes)
        return;
    // The row is written to the triplet or the normal echo parameter, depending on which view is
    // showing.
    setParameter (ParameterTable::indexOf (flags.tripletView ? ParameterId::echoTypeTriplet : ParameterId::echoTypeNormal),
                  echoTimeValueForRow (row), true);
}

void MainEditorComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Searches the four beats in both rows. The lower strips are the lengths row, which is passed
    // to the processor as true.
    for (int j = 0; j < 4; ++j)
        for (const bool lengthsRow : { true, false })
        {
            auto& strip = lengthsRow ? *lowerStrips[(size_t) j] : *upperStrips[(size_t) j];
            if (source != &strip)
                continue;
            // The strip remembers whether its last click was a copy or a paste; this decides which
            // processor call is made.
            if (strip.getLastClickWasCopy())
                processor.copyBeat (j, lengthsRow);
            else
                processor.pasteBeat (j, lengthsRow);
            return;
        }
}

void MainEditorComponent::mouseDown (const juce::MouseEvent& e)
{
    // A stroke is begun on every mouse down, before the logo and auto-run checks.
    beginStroke (e);
    if (e.eventComponent == this && logoArea.contains (e.getPosition()))
    {
        openInfoScreen();
        return;
    }
    if (e.eventComponent == autoRunIndicator.get() && e.mods.isRightButtonDown())
        showAutoRunMenu();
}

void MainEditorComponent::undoEdit()
{
    if (processor.canUndo())
        processor.undo();
    // Every control is redrawn from the processor afterwards, whether or not an undo was possible.
    fullRefresh();
}

void MainEditorComponent::redoEdit()
{
    processor.redo();
    fullRefresh();
}

bool MainEditorComponent::keyPressed (const juce::KeyPress& key)
{
    // Escape leaves the info screen, from whichever of its parts has the keyboard.
    if (key == juce::KeyPress::escapeKey && flags.infoScreenShown)
    {
        closeInfoScreen();
        return true;
    }

    // In the Standalone no host takes the edit keys: Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y
    // redo, as the header's arrows do. In a host they stay the host's.
    const auto mods = key.getModifiers();
    // Returning false leaves the key to the host or other handlers. Alt combinations are never
    // taken.
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone || ! mods.isCommandDown() || mods.isAltDown())
        return false;
    // The key code is lowercased, so Shift does not change which letter matches. For example,
    // Ctrl+Shift+Z redoes, while Ctrl+Shift+Y returns false.
    const auto letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());
    if (letter == 'z' && ! mods.isShiftDown())
        undoEdit();
    else if ((letter == 'z' && mods.isShiftDown()) || (letter == 'y' && ! mods.isShiftDown()))
        redoEdit();
    else
        return false;
    return true;
}

//============================================================================== save dialog
void MainEditorComponent::saveDialogCancelled()
{
    // The flag is cleared and the dialog hidden before updateVisibility, so that call sees the
    // dialog as gone.
    flags.saveDialogShown = false;
    saveDialog->setVisible (false);
    updateVisibility();
    setStatusLasting ("CANCEL: preset was NOT saved ...");
}

void MainEditorComponent::saveDialogConfirmed()
{
    flags.saveDialogShown = false;
    saveDialog->setVisible (false);
    updateVisibility();
    const bool written = processor.saveUserPreset (saveDialog->getPresetName());
    // The label takes the processor's current preset name after the attempt, whether or not the
    // write succeeded.
    presetNameLabel->setText (processor.getCurrentPresetName(), juce::dontSendNotification);
    // A failed write must never read as a success: the user would lose the preset unknowingly.
    setStatusLasting (written ? "SAVE: OK, user preset was saved !"
                              : "SAVE: ERROR, the user preset could NOT be written !!!");
}

} // namespace korvane
