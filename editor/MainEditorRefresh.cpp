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
    juce::String twoDigits (int n) { return juce::String (n).paddedLeft ('0', 2); }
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
    updateMidiLight();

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
        if (t - statusLockedTime > statusLockedFor)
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
    // A host that gives no tempo (Korvane MIDI's LV2 with its MIDI port left unconnected, a JACK
    // host with no timebase) leaves the gate standing: the tempo field says so.
    bpmLabel->setText (processor.receivesTempo() ? juce::String (PlainNumber::formatFixed (displayBpm > 0.0 ? displayBpm : 0.0, 2)) + " BPM"
                                                 : juce::String ("NO TEMPO"),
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
