// The view states of the main screen: which controls show in the normal, expert, bypass,
// mute-all, triplet, save-dialog, info-screen and resizing views, and which effect and step
// controls are greyed out.
#include "editor/MainEditorComponent.h"

#include "editor/KorvaneAudioProcessorEditor.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "widgets/CrxColourScheme.h"
#include "widgets/CrxPalette.h"

namespace korvane
{

namespace
{
    // Writes the enabled state only when it differs, so the refresh tick can reapply every state
    // without touching controls that already match.
    void setEnabledIfChanged (juce::Component& c, bool enabled)
    {
        if (c.isEnabled() != enabled)
            c.setEnabled (enabled);
    }

    void show (juce::Component& c, bool visible)
    {
        c.setVisible (visible);
    }
}

// The conditions nest. normal needs the first refresh done, no resize and no info screen, and base
// also needs the save dialog closed. The input side hides under bypass, the output side under
// mute-all, and the main view under either. With bypass on alone, the transport controls, output
// meter and BYPASS show, while MUTE ALL, the input meter, both gain knobs and the hideable
// controls hide.
void MainEditorComponent::updateVisibility()
{
    const bool normal = flags.isInitialised && ! flags.isResizing && ! flags.infoScreenShown;
    const bool base = normal && ! flags.saveDialogShown;
    const bool inputSide = base && ! flags.bypassActive;
    const bool outputSide = base && ! flags.muteAllActive;
    const bool mainView = base && ! flags.bypassActive && ! flags.muteAllActive;

    show (*channelNameLabel, normal);

    // The save dialog is hidden during a resize and shown again afterwards while still open; in
    // any other case its visibility is left as it is.
    if (flags.isResizing)
        saveDialog->setVisible (false);
    else if (flags.saveDialogShown && flags.isInitialised)
        saveDialog->setVisible (true);

    // bypassButton is set here with base and again below with outputSide; the later call decides,
    // so it also hides under mute-all.
    for (juce::Component* c : { (juce::Component*) bypassButton.get(), (juce::Component*) undoButton.get(),
                                (juce::Component*) redoButton.get(), (juce::Component*) settingsButton.get(),
                                (juce::Component*) envelopeDisplay.get(), (juce::Component*) waveDisplay.get(),
                                (juce::Component*) positionLabel.get(), (juce::Component*) timeLabel.get(),
                                (juce::Component*) bpmLabel.get(), (juce::Component*) runIndicator.get(),
                                (juce::Component*) stopIndicator.get(), (juce::Component*) autoRunIndicator.get() })
        show (*c, base);
    // A single click edits the channel name, and leaving the field keeps what was typed.
    channelNameLabel->setEditable (base, false, false);
    channelNameLabel->setWantsKeyboardFocus (base);

    show (*muteAllButton, inputSide);
    show (*inputMeter, inputSide);
    show (*knobs[inputGainKnob], inputSide);

    show (*outputMeter, outputSide);
    show (*bypassButton, outputSide);

    show (*knobs[outputGainKnob], mainView);
    for (auto* c : hideableControls)
        show (*c, mainView);

    if (mainView)
    {
        for (auto* c : expertControls)
            show (*c, flags.expertMode);
        // In triplet view steps 3, 7, 11 and 15, the last of each group of four, are hidden with
        // their volume bars and LEDs. This runs after the loops above, so it overrides them.
        if (flags.tripletView)
            for (int s = 3; s < 16; s += 4)
            {
                show (*stepButtons[(size_t) s], false);
                show (*stepVolumes[(size_t) s], false);
                show (*cursorLeds[(size_t) s], false);
            }
    }

    if (flags.expertMode)
    {
        // During a resize in expert mode the method stops here after hiding the info screen, so
        // the command tab is not rebuilt until the resize ends.
        if (flags.isResizing)
        {
            infoScreen->setVisible (false);
            repaint();
            return;
        }
        if (! flags.muteAllActive && ! flags.bypassActive && ! flags.saveDialogShown && ! flags.infoScreenShown)
            showPatternCommandTab();
    }

    infoScreen->setVisible (flags.infoScreenShown && ! flags.isResizing);
    repaint();
}

//============================================================================== view setters
// Each setter acts only on a change once the first full refresh has run, so that the refresh
// tick, which applies every parameter whenever any one changed, costs no repaint.
void MainEditorComponent::setExpertMode (bool on)
{
    // Before the first full refresh every call goes through, even with an unchanged value, so the
    // initial state is applied.
    if (on == flags.expertMode && flags.isInitialised)
        return;
    flags.expertMode = on;
    updateVisibility();
    resized();
}

void MainEditorComponent::setBypassView (bool on)
{
    if (on == flags.bypassActive && flags.isInitialised)
        return;
    flags.bypassActive = on;
    envelopeDisplay->setBypassed (on);
    waveDisplay->setBypassed (on);
    updateVisibility();
}

void MainEditorComponent::setMuteAllView (bool on)
{
    if (on == flags.muteAllActive && flags.isInitialised)
        return;
    flags.muteAllActive = on;
    envelopeDisplay->setMutedAll (on);
    waveDisplay->setMutedAll (on);
    updateVisibility();
}

void MainEditorComponent::setTripletView (bool on)
{
    if (on == flags.tripletView && flags.isInitialised)
        return;
    flags.tripletView = on;
    // The box shows the echo time of the list this view uses; the parameters may have been
    // applied before the view turned (they come before the pattern's triplet mode).
    showEchoTime();
    waveDisplay->setTripletGrid (on);
    updateVisibility();
    resized();
}

void MainEditorComponent::showEchoTime()
{
    // The triplet and normal views keep separate echo-type parameters. The box shows the row
    // echoTimeRow gives for the one in use, without notification, so it does not count as a user
    // edit.
    const auto id = flags.tripletView ? ParameterId::echoTypeTriplet : ParameterId::echoTypeNormal;
    echoTimeBox->setSelectedItemIndex (echoTimeRow (parameters.getParameter (ParameterTable::indexOf (id))),
                                       juce::dontSendNotification);
}

// Each effect's controls are enabled only when its switch is on and global effects are not off,
// and PINGPONG also needs a stereo input; the three switches depend only on the global state. With
// echo on and a mono input, level, feedback and time are enabled but PINGPONG is not.
void MainEditorComponent::applyEffectEnables()
{
    const bool fxOn = ! flags.globalFxOff;
    for (auto k : { cutoffKnob, resonanceKnob })
        setEnabledIfChanged (*knobs[(size_t) k], flags.lowpassActive && fxOn);
    for (auto k : { driveInputKnob, driveOutputKnob })
        setEnabledIfChanged (*knobs[(size_t) k], flags.driveActive && fxOn);
    for (auto k : { echoLevelKnob, echoFeedbackKnob })
        setEnabledIfChanged (*knobs[(size_t) k], flags.echoActive && fxOn);
    setEnabledIfChanged (*echoTimeBox, flags.echoActive && fxOn);
    setEnabledIfChanged (*pingPongButton, flags.echoActive && fxOn && ! flags.inputIsMono);
    for (auto* b : { lowpassButton.get(), driveButton.get(), echoButton.get() })
        setEnabledIfChanged (*b, fxOn);
}

void MainEditorComponent::setLowpassActive (bool on)
{
    if (on == flags.lowpassActive && flags.isInitialised)
        return;
    flags.lowpassActive = on;
    applyEffectEnables();
    repaint();
}

void MainEditorComponent::setDriveActive (bool on)
{
    if (on == flags.driveActive && flags.isInitialised)
        return;
    flags.driveActive = on;
    applyEffectEnables();
    repaint();
}

// applyEffectEnables runs on every call so a mono or stereo change reaches PINGPONG, while the
// repaint waits for a real change or the first refresh.
void MainEditorComponent::setEchoActive (bool on)
{
    // also called unchanged when the input turns mono or stereo, for PINGPONG
    const bool changed = on != flags.echoActive || ! flags.isInitialised;
    flags.echoActive = on;
    applyEffectEnables();
    if (changed)
        repaint();
}

void MainEditorComponent::setGlobalFxOff (bool on)
{
    if (on == flags.globalFxOff && flags.isInitialised)
        return;
    flags.globalFxOff = on;
    applyEffectEnables();
    repaint();
}

// A step is in the pattern when it lies below four per beat. With 3 beats, steps 0 to 11 and
// strips 0 to 2 are enabled, and steps 12 to 15 and strip 3 are disabled.
void MainEditorComponent::showPatternLength (int beats)
{
    for (int s = 0; s < 16; ++s)
    {
        const bool inPattern = s < 4 * beats;
        setEnabledIfChanged (*stepButtons[(size_t) s], inPattern);
        setEnabledIfChanged (*stepVolumes[(size_t) s], inPattern);
        setEnabledIfChanged (*cursorLeds[(size_t) s], inPattern);
    }
    for (int j = 0; j < 4; ++j)
    {
        setEnabledIfChanged (*lowerStrips[(size_t) j], j < beats);
        setEnabledIfChanged (*upperStrips[(size_t) j], j < beats);
    }
    patternLengthLabel->setText (juce::String (beats), juce::dontSendNotification);
}

// An unchanged tab does nothing; a new one is stored in the internal value store before it is
// shown.
void MainEditorComponent::setPatternCommandTab (int tab)
{
    if (tab == patternCommandTab)
        return;
    patternCommandTab = tab;
    internalValues.setValueAt (InternalValueStore::patternCommandTabContent, juce::var (tab));
    showPatternCommandTab();
}

// Everything is reset first. A tab from shiftTab to initTab then shows the group and toggle at
// index tab - 1, with the wide gap for tabs up to copyTab. Any other value shows no group and
// enables the background instead.
void MainEditorComponent::showPatternCommandTab()
{
    for (auto& group : commandGroups)
        for (auto* button : group)
            button->setVisible (false);
    for (auto& tab : tabButtons)
        tab->setToggleState (false, juce::dontSendNotification);
    tabBackground->setEnabled (false);

    if (patternCommandTab >= shiftTab && patternCommandTab <= initTab)
    {
        for (auto* button : commandGroups[(size_t) patternCommandTab - 1])
            button->setVisible (true);
        tabButtons[(size_t) patternCommandTab - 1]->setToggleState (true, juce::dontSendNotification);
        tabBackground->setWideGap (patternCommandTab <= copyTab);
        tabBackground->repaint();
    }
    else
        tabBackground->setEnabled (true);
}

// An empty name and the placeholder itself both count as unnamed, and the placeholder is then
// stored and shown in orange. Only the label plus a margin of 1% of the height is repainted, 6
// pixels at a height of 600.
void MainEditorComponent::setChannelName (const juce::String& name)
{
    const bool named = name.isNotEmpty() && name != "No Channel Name";
    processor.setChannelName (named ? name : juce::String ("No Channel Name"));
    channelNameLabel->setText (named ? name : juce::String ("No Channel Name"), juce::dontSendNotification);
    channelNameLabel->setColour (juce::Label::textColourId, named ? juce::Colours::black : palette::orange.darker (0.2f));
    flags.hasChannelName = named;
    repaint (channelNameLabel->getBounds().expanded (juce::roundToInt (0.01f * height)));
}

// The flag is set before updateVisibility, which then hides the base controls and shows the
// dialog, unless a resize runs or the first refresh has not happened.
void MainEditorComponent::showSaveDialog()
{
    flags.saveDialogShown = true;
    saveDialog->showDialog();
    updateVisibility();
}

// Focus is taken only if the screen really shows, which it does not during a resize.
void MainEditorComponent::openInfoScreen()
{
    flags.infoScreenShown = true;
    updateVisibility();
    // The keyboard goes to the screen, so that Escape closes it.
    if (infoScreen->isShowing())
        infoScreen->grabKeyboardFocus();
}

// UNDO and REDO are refreshed before the flag is cleared, as they come back with the base
// controls.
void MainEditorComponent::closeInfoScreen()
{
    updateUndoRedoButtons();
    flags.infoScreenShown = false;
    updateVisibility();
}

// While dragging, the wave display is neither fed nor reallocated at each size step. An unlocked
// status line is cleared and its time stamped.
void MainEditorComponent::resizeStarted()
{
    flags.isResizing = true;
    // the editor's RESIZING picture shows through while the controls are away
    setOpaque (false);
    waveDisplay->setReallocateOnResize (false);
    waveDisplay->stopFeeding();
    if (! statusLocked)
    {
        statusLine.setText ({}, juce::dontSendNotification);
        statusTime = juce::Time::getCurrentTime().toMilliseconds();
    }
    updateVisibility();
}

// Reallocation is turned back on and done once for the final size. The new size goes to the status
// line, and updateVisibility brings the controls back.
void MainEditorComponent::resizeEnded()
{
    flags.isResizing = false;
    setOpaque (true);
    waveDisplay->setReallocateOnResize (true);
    waveDisplay->updateAndAllocate();
    setStatusTransient ("Resizer: NEW SIZE set to " + juce::String (getWidth()) + "x" + juce::String (getHeight()));
    updateVisibility();
}

void MainEditorComponent::updateUndoRedoButtons()
{
    setEnabledIfChanged (*undoButton, processor.canUndo());
    setEnabledIfChanged (*redoButton, processor.canRedo());
    infoScreen->updateButtonStates();
}

// The accent goes to the look and feel as well as being kept here. The panel colour is set under
// the button, slider and combo box ids so any of those kinds takes it, and each step gets its own
// base colour from stepBase.
void MainEditorComponent::applyColourScheme()
{
    const auto& scheme = colourScheme;
    schemeAccentColour = scheme.accent;
    editor.getCrxLookAndFeel().setAccentColour (scheme.accent);

    for (auto* c : colourSchemeControls)
    {
        c->setColour (juce::TextButton::buttonColourId, scheme.panel);
        c->setColour (juce::Slider::backgroundColourId, scheme.panel);
        c->setColour (juce::ComboBox::backgroundColourId, scheme.panel);
    }
    for (int s = 0; s < 16; ++s)
    {
        stepButtons[(size_t) s]->setColours (scheme.stepBase (s), scheme.stepDisabled);
        stepVolumes[(size_t) s]->setBarColour (scheme.stepVolume);
    }
    for (auto* row : { &lowerStrips, &upperStrips })
        for (auto& strip : *row)
            strip->setStripColour (scheme.beatStrip);

    repaint();
}

} // namespace korvane
