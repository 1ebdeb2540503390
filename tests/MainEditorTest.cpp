// The main screen driven as a user would: clicks, drags and typing on the live editor, checked
// against the processor's parameters, the undo history, the host gestures and the status line.
#include "entry/ThisPlugin.h"
#include "EditorTestSupport.h"
#include "GateRenderer.h"

#include "widgets/CrxPalette.h"

#include <array>
#include <functional>
#include <map>
#include <memory>

using namespace korvane;
using namespace testsupport;

namespace
{
// Counts the host's gesture notifications per parameter index.
struct GestureCounter : juce::AudioProcessorListener
{
    // Value and processor changes are ignored; only gesture begins and ends are counted.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }
    // Maps are keyed by parameter index. operator[] creates a zero entry, so an index with no
    // gesture reads 0.
    std::map<int, int> begins, ends;
};

// Pattern A with four beats, distinct volumes and a mix of step types, recorded like an edit
// and with an empty undo history.
void prepareDistinctPattern (KorvaneAudioProcessor& p)
{
    auto& list = p.getParameterList();
    // The four length codes repeat every four steps: steps 0, 4, 8 and 12 get 0.375, and steps 3,
    // 7, 11 and 15 get 0.875. Volume rises from 1/16 at step 0 to 1 at step 15.
    const float codes[] = { 0.375f, 0.625f, 0.125f, 0.875f };
    // PatternLength-A at 1.0 is four beats, as the pattern length test shows, so all 16 steps are
    // in use.
    p.setParameterFromEditor (list.indexOf ("PatternLength-A"), 1.0f, false, true);
    for (int s = 0; s < 16; ++s)
    {
        p.setParameterFromEditor (list.indexOf (PluginParameterList::stepVolumeName (s + 1, 0)), (float) (s + 1) / 16.0f, false, true);
        p.setParameterFromEditor (list.indexOf (PluginParameterList::stepLengthName (s + 1, 0)), codes[s % 4], false, true);
    }
    // The open transaction is closed before the history is cleared, so the next edit starts its
    // own undo step with nothing to undo before it.
    p.beginNewTransaction();
    p.clearUndoHistory();
}

std::array<float, 32> patternA (const KorvaneAudioProcessor& p)
{
    // Step lengths fill indices 0–15 and volumes fill 16–31, so one comparison covers both rows of
    // pattern A.
    std::array<float, 32> v {};
    for (int s = 0; s < 16; ++s)
    {
        v[(size_t) s] = p.getStepLength (s);
        v[(size_t) s + 16] = p.getStepVolume (s);
    }
    return v;
}

void switchExpertModeOn (LiveEditor& e)
{
    // Expert mode reveals the pattern buttons, command tabs and effect controls that later tests
    // use.
    e.press ("EXPERT MODE");
    e.main.refreshTick();   // the mode reaches the view through the tick
    ASSERT_TRUE (e.main.getFlags().expertMode);
}
}

//==============================================================================
TEST (MainEditorControls, EveryControlCarriesItsTooltip)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    LiveEditor e (processor);
    // Each pair gives a control's component name, looked up through e.control, and its exact
    // tooltip text.
    const std::pair<const char*, const char*> cases[] = {
        { "SettingsPopupButton", "click to open the popup menu !" },
        { "Preset Name Label", "PRESET NAME: name of the current preset, double-click to edit" },
        { "Time Label", "TIME LABEL: this shows the current TIME in min:sec" },
        { "EXPERT MODE", "EXPERT MODE: show/hide all EXPERT options" },
        { "PREV", "PREV PRESET: load the previous preset" },
        { "REDO", "REDO: take back the latest UNDO command" },
        { "BYPASS", "BYPASS: bypass the whole plugin" },
        { "Attack", "ATTACK: control the ATTACK TIME of the gate envelope" },
        { "EchoFeedback", "FEEDBACK: control the amount of FEEDBACK of the ECHO (DELAY FX)" },
        { "PINGPONG", "PING PONG: turn the PING PING mode in ECHO/DELAY on/off" },
        { "AUTORUN-INDICATOR", "AUTORUN-INDICATOR: this shows current AUTORUN-STATE,if gate runs automatically in StopMode" },
        { "E", "PATTERN-SELECT: switch to pattern E" },
        { "TAB RAND", "RANDOM: show all RANDOM pattern command buttons" },
        { "PASTE PATTERN", "PASTE PATTERN: paste the whole gate PATTERN from clipboard (incl PATTERN LENGTH & TRIPLET)" },
        { "Zoom", "ZOOM: control the vertical zoom of the WaveDisplay" },
        { "Wave Display", "WAVEDISPLAY: this shows the OUTPUT signal as waveform" },
    };
    for (const auto& [name, tooltip] : cases)
    {
        // A control that cannot carry a tooltip fails the null check, with its name in the
        // message.
        auto* client = dynamic_cast<juce::SettableTooltipClient*> (&e.control (name));
        ASSERT_NE (client, nullptr) << name;
        EXPECT_EQ (client->getTooltip(), tooltip) << name;
    }
    EXPECT_EQ (e.main.getEchoTimeBox().getNumItems(), 6);
    EXPECT_EQ (e.main.getEchoTimeBox().getItemText (0), "1/16");
    // The box holds six times, and by default it shows "3/16".
    EXPECT_EQ (e.main.getEchoTimeBox().getText(), "3/16");
}

TEST (MainEditorControls, PlacesFollowTheWindowHeight)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    // At height 540 the editor is 960 pixels wide, which the bounds and step row checks below
    // assume.
    processor.setEditorCurrentHeight (540);
    LiveEditor e (processor);
    EXPECT_EQ (e.control ("MUTE ALL").getBounds(), juce::Rectangle<int> (10, 462, 97, 32));
    EXPECT_EQ (e.control ("BYPASS").getX(), 854);
    EXPECT_EQ (e.control ("BYPASS").getWidth(), 97);
    for (auto* name : { "SHIFT ALL LEFT", "RANDOM ALL", "PASTE LENGTH" })
        EXPECT_EQ (e.control (name).getBounds().getWidth(), 26) << name;   // squares of 0.048 H
    // In the default view the step row spans 0.225 W to 0.775 W.
    EXPECT_NEAR (e.main.getStepButton (0).getX(), 0.225 * 960, 1.5);
    // The last step button must end within 1.5 pixels of 0.775 × 960 = 744.
    EXPECT_NEAR (e.main.getStepButton (15).getRight(), 0.775 * 960, 1.5);
}

TEST (MainEditorControls, KnobsShowTheirParameterBeforeAnyTick)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    // The value is set before the editor exists. The knob must pick it up at construction, with no
    // refreshTick.
    processor.getParameterList().setParameter (processor.getParameterList().indexOf ("Swing"), 0.37f);
    LiveEditor e (processor);
    EXPECT_NEAR (e.main.getKnob (MainEditorComponent::swingKnob).getValue(), 0.37, 1.0e-4);
    EXPECT_NEAR (e.main.getKnob (MainEditorComponent::attackKnob).getDoubleClickReturnValue(), 0.0, 1.0e-6);
    EXPECT_NEAR (e.main.getKnob (MainEditorComponent::zoomKnob).getDoubleClickReturnValue(), 0.0, 1.0e-6);
}

//==============================================================================
TEST (MainEditorEdits, AStepClickIsOneUndoStep)
{
    struct Case { int step; juce::ModifierKeys mods; float before, after; };
    // Length codes go in steps of 0.25. A left click moves one code forwards, a right click one
    // code backwards, and forwards from 0.875 wraps to 0.125.
    const Case cases[] = {
        { 0, leftButton, 0.375f, 0.625f },                                          // forwards
        { 1, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.625f, 0.375f }, // backwards
        { 3, leftButton, 0.875f, 0.125f },                                          // wraps round
    };
    for (const auto& c : cases)
    {
        KorvaneAudioProcessor processor { thisPlugin::setup() };
        prepareDistinctPattern (processor);
        LiveEditor e (processor);
        const auto name = PluginParameterList::stepLengthName (c.step + 1, 0);
        ASSERT_FLOAT_EQ (e.value (name), c.before);

        // One click must make exactly one undo step. After UNDO nothing is left to undo.
        click (e.main.getStepButton (c.step), c.mods);
        EXPECT_FLOAT_EQ (e.value (name), c.after) << c.step;
        EXPECT_TRUE (processor.isPresetModified());
        ASSERT_TRUE (processor.canUndo());
        e.main.refreshTick();   // UNDO is enabled by the tick that sees the new history
        click (e.button ("UNDO"), leftButton);
        EXPECT_FLOAT_EQ (e.value (name), c.before) << c.step;
        // The step button's own display must follow the undone value, not only the parameter.
        EXPECT_FLOAT_EQ (e.main.getStepButton (c.step).getValueForStepType(), c.before);
        EXPECT_FALSE (processor.canUndo());
    }
}

TEST (MainEditorEdits, AKnobDragIsOneGestureAndOneUndoStep)
{
    struct Case { MainEditorComponent::Knob knob; const char* parameter; };
    const Case cases[] = { { MainEditorComponent::attackKnob, "Attack" }, { MainEditorComponent::mixKnob, "Mix" },
                           { MainEditorComponent::swingKnob, "Swing" } };
    for (const auto& c : cases)
    {
        KorvaneAudioProcessor processor { thisPlugin::setup() };
        // The history is cleared so that only the drag can add undo steps.
        processor.clearUndoHistory();
        GestureCounter gestures;
        processor.addListener (&gestures);
        {
            LiveEditor e (processor);
            const float before = e.value (c.parameter);
            auto& knob = e.main.getKnob (c.knob);
            knob.setBounds (0, 0, 100, 100);
            // 70 pixels, a fifth of the range, up or down to where there is room
            const float direction = before < 0.5f ? 1.0f : -1.0f;
            drag (knob, { 50.0f, 50.0f }, { 50.0f, 50.0f - 70.0f * direction });
            // The 0.01 tolerance allows for pixel rounding of the 70-pixel drag.
            EXPECT_NEAR (e.value (c.parameter), before + 0.2f * direction, 0.01f) << c.parameter;
            // The changed-entity label names the parameter that was just dragged.
            EXPECT_EQ (dynamic_cast<juce::Label&> (e.control ("Changed Entity Name Label")).getText(), c.parameter);

            const int index = processor.getParameterList().indexOf (c.parameter);
            // Each drag must send exactly one gesture begin and one end, at the dragged
            // parameter's index.
            EXPECT_EQ (gestures.begins[index], 1) << c.parameter;
            EXPECT_EQ (gestures.ends[index], 1) << c.parameter;
            // Once the drag ends no envelope segment stays highlighted, for Attack as for the
            // other knobs.
            EXPECT_EQ (e.main.getEnvelopeDisplay().getHighlightedSegment(), CrxEnvAHDSRComponent::noSegment);

            ASSERT_TRUE (processor.canUndo());
            processor.undo();
            EXPECT_FLOAT_EQ (e.value (c.parameter), before) << c.parameter;
            EXPECT_FALSE (processor.canUndo()) << c.parameter << ": the drag left more than one undo step";
        }
        // The listener is removed after the editor's block has ended and before the processor goes
        // away.
        processor.removeListener (&gestures);
    }
}

TEST (MainEditorEdits, DraggingAnEnvelopeKnobHighlightsItsSegment)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    LiveEditor e (processor);
    auto& knob = e.main.getKnob (MainEditorComponent::decayKnob);
    knob.setBounds (0, 0, 100, 100);
    const juce::Point<float> at { 50.0f, 50.0f };
    knob.mouseDown (mouseEvent (knob, at, leftButton, at));
    // Pressing the decay knob highlights the decay segment, and releasing it clears the highlight.
    EXPECT_EQ (e.main.getEnvelopeDisplay().getHighlightedSegment(), CrxEnvAHDSRComponent::decaySegment);
    knob.mouseUp (mouseEvent (knob, at, leftButton, at));
    EXPECT_EQ (e.main.getEnvelopeDisplay().getHighlightedSegment(), CrxEnvAHDSRComponent::noSegment);
}

TEST (MainEditorEdits, AStepVolumeDragWritesTheSelectedPattern)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    prepareDistinctPattern (processor);
    // Pattern B is selected before the history is cleared, so the selection itself leaves no undo
    // step.
    processor.selectPattern (1);   // B
    processor.clearUndoHistory();
    LiveEditor e (processor);
    const float beforeA = e.value ("StepVolume-03-A");
    auto& slider = e.main.getStepVolumeSlider (2);
    slider.setBounds (0, 0, 30, 100);
    // The drag runs from y 40 far past the bottom of the 100-pixel slider, which clamps the volume
    // at 0.
    drag (slider, { 15.0f, 40.0f }, { 15.0f, 200.0f });   // all the way down
    EXPECT_FLOAT_EQ (e.value ("StepVolume-03-B"), 0.0f);
    // The same step in pattern A must stay as it was, since only the selected pattern is written.
    EXPECT_FLOAT_EQ (e.value ("StepVolume-03-A"), beforeA);
    ASSERT_TRUE (processor.canUndo());
    processor.undo();
    EXPECT_FALSE (processor.canUndo());
}

TEST (MainEditorEdits, PatternCommandsRunSayOkAndFlashTheirRows)
{
    // changes says whether pattern A's contents change. lengths and volumes say which row of beat
    // strips should flash.
    struct Case { const char* command; const char* message; bool changes, lengths, volumes; };
    const Case cases[] = {
        { "SHIFT VOLUME LEFT", "OK: shifted all step volume values one step left !", true, false, true },
        { "SHIFT ALL RIGHT", "OK: shifted all step volume and length values one step right !", true, true, true },
        { "COPY LENGTH", "OK: copied all step length values into clipboard !", false, true, false },
        { "RANDOM LENGTH", "OK: created a random pattern for all step length values !", true, true, false },
        { "INIT VOLUME", "OK: initialized all step volume values !", true, false, true },
        { "INIT ALL", "OK: initialized current gate pattern (incl pattern length) !", true, true, true },
    };
    for (const auto& c : cases)
    {
        KorvaneAudioProcessor processor { thisPlugin::setup() };
        prepareDistinctPattern (processor);
        LiveEditor e (processor);
        switchExpertModeOn (e);
        const juce::String command (c.command);
        // Each command sits on a tab named after its first word, and that tab must be shown first.
        // INIT commands fall through to the last branch.
        e.press (command.startsWith ("SHIFT") ? "TAB SHIFT" : command.startsWith ("COPY") ? "TAB COPY"
                 : command.startsWith ("RANDOM") ? "TAB RAND" : "TAB INIT");
        ASSERT_TRUE (e.control (command).isVisible()) << command;

        const auto before = patternA (processor);
        e.press (command);
        EXPECT_EQ (e.status(), c.message);
        // The status is locked, so later updates do not replace the command's message straight
        // away.
        EXPECT_TRUE (e.main.isStatusLocked());
        EXPECT_EQ (patternA (processor) != before, c.changes) << command;
        for (int j = 0; j < 4; ++j)
        {
            // getBeatStrip with true is the lengths row and with false the volumes row. A flash
            // above zero means the strip is lit.
            EXPECT_EQ (e.main.getBeatStrip (j, true).getFlash() > 0.0f, c.lengths) << command << " beat " << j;
            EXPECT_EQ (e.main.getBeatStrip (j, false).getFlash() > 0.0f, c.volumes) << command << " beat " << j;
        }
        if (c.changes)
        {
            ASSERT_TRUE (processor.canUndo());
            processor.undo();
            // A single undo must restore every step, so each command is recorded as one undo step.
            EXPECT_TRUE (patternA (processor) == before) << command << ": one undo does not restore the pattern";
        }
        // A resize within the next 3 seconds keeps the command's message.
        e.main.resizeStarted();
        e.main.resizeEnded();
        // The command's message must still be shown after the resize.
        EXPECT_EQ (e.status(), c.message);
    }
}

TEST (MainEditorEdits, BeatStripsCopyAndPasteOneBeat)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    prepareDistinctPattern (processor);
    LiveEditor e (processor);
    auto clickStrip = [] (CrxSlimBeatCommandsButton& strip, bool copy)
    {
        strip.tick (&strip);   // the pointer on the strip shows its COPY and PASTE
        click (copy ? strip.getCopyButton() : strip.getPasteButton(), leftButton);
        strip.dispatchPendingMessages();   // the strip reports its click asynchronously
    };
    // Beat 0's volumes are copied and pasted into beat 2, so steps 8–11 must take the volumes of
    // steps 0–3.
    clickStrip (e.main.getBeatStrip (0, false), true);
    clickStrip (e.main.getBeatStrip (2, false), false);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (processor.getStepVolume (8 + i), processor.getStepVolume (i)) << i;
    // Step 8's length stays 0.375, its value from prepareDistinctPattern.
    EXPECT_FLOAT_EQ (processor.getStepLength (8), 0.375f);   // the lengths row is untouched
    ASSERT_TRUE (processor.canUndo());
}

TEST (MainEditorEdits, PatternLengthButtonsStopAtOneAndFourBeats)
{
    struct Case { float lengthValue; const char* button; int beatsAfter; };
    // 0 means one beat and 1 means four. Minus at one beat and plus at four beats stay put, while
    // plus from one and minus from four both give two.
    const Case cases[] = { { 0.0f, "PATTERN LENGTH -", 1 }, { 0.0f, "PATTERN LENGTH +", 2 },
                           { 1.0f, "PATTERN LENGTH +", 4 }, { 1.0f, "PATTERN LENGTH -", 2 } };
    for (const auto& c : cases)
    {
        KorvaneAudioProcessor processor { thisPlugin::setup() };
        processor.setParameterFromEditor (processor.getParameterList().indexOf ("PatternLength-A"), c.lengthValue, true, true);
        processor.clearUndoHistory();
        LiveEditor e (processor);
        e.press (c.button);
        EXPECT_EQ (processor.getSelectedPatternLengthBeats(), c.beatsAfter) << c.button;
        EXPECT_EQ (dynamic_cast<juce::Label&> (e.control ("Pattern Length Label")).getText(), juce::String (c.beatsAfter));
        // An undo step is expected only when the beat count actually changed from its start: 1 for
        // value 0, 4 for value 1.
        const bool changed = c.beatsAfter != (c.lengthValue == 0.0f ? 1 : 4);
        EXPECT_EQ (processor.canUndo(), changed) << c.button;
        // Only the steps inside the pattern stay enabled, four per beat. Two beats leave steps 0–7
        // enabled.
        for (int s = 0; s < 16; ++s)
            EXPECT_EQ (e.main.getStepButton (s).isEnabled(), s < 4 * c.beatsAfter) << s;
    }
}

TEST (MainEditorEdits, TheEchoTimeGoesToTheListOfTheCurrentView)
{
    for (const bool triplet : { false, true })
    {
        KorvaneAudioProcessor processor { thisPlugin::setup() };
        LiveEditor e (processor);
        if (triplet)
            e.press ("TRIPLET");
        ASSERT_EQ (e.main.getFlags().tripletView, triplet);
        e.main.getEchoTimeBox().setSelectedId (5, juce::sendNotificationSync);   // "1/8T"
        // The same box choice writes the same normalized value (0.75) into the echo time parameter
        // of whichever view is shown.
        EXPECT_NEAR (e.value (triplet ? "EchoTypeTriplet" : "EchoTypeNormal"), 0.75f, 1.0e-6f);
    }
}

TEST (MainEditorEdits, TheEchoTimeBoxShowsWhatPlaysAfterEveryWayToATripletPattern)
{
    // Pattern B plays in triplets: the engine takes its echo time from EchoTypeTriplet ("1/8T"),
    // pattern A from EchoTypeNormal ("1/16").
    const auto prepare = [] (KorvaneAudioProcessor& processor)
    {
        auto& list = processor.getParameterList();
        list.setParameter (list.indexOf ("EchoTypeNormal"), 0.0f);
        list.setParameter (list.indexOf ("EchoTypeTriplet"), 0.75f);
        // TripletMode-B makes pattern B play in triplets, so reaching B must switch the view to
        // triplets.
        list.setParameter (list.indexOf ("TripletMode-B"), 1.0f);
    };
    const struct
    {
        const char* way;
        // Each way has two actions, one that reaches pattern B and one that returns to A. They
        // take the editor's unique_ptr so a way can rebuild the editor.
        std::function<void (KorvaneAudioProcessor&, std::unique_ptr<LiveEditor>&)> reachB, backToA;
    } ways[] = {
        { "the host switches the pattern (tick)",
          [] (KorvaneAudioProcessor& p, auto& e) { e->set ("PatternSelect", 1.0f / 7.0f); e->main.refreshTick(); juce::ignoreUnused (p); },
          [] (KorvaneAudioProcessor&, auto& e) { e->set ("PatternSelect", 0.0f); e->main.refreshTick(); } },
        { "a click on the pattern button (tick)",
          [] (KorvaneAudioProcessor&, auto& e) { e->press ("EXPERT MODE"); e->main.refreshTick(); e->press ("B"); e->main.refreshTick(); },
          [] (KorvaneAudioProcessor&, auto& e) { e->press ("A"); e->main.refreshTick(); } },
        { "the editor opens on the pattern (full refresh)",
          [] (KorvaneAudioProcessor& p, auto& e) { e.reset(); p.selectPattern (1); e = std::make_unique<LiveEditor> (p); },
          [] (KorvaneAudioProcessor& p, auto& e) { e.reset(); p.selectPattern (0); e = std::make_unique<LiveEditor> (p); } },
    };
    for (const auto& way : ways)
    {
        KorvaneAudioProcessor processor { thisPlugin::setup() };
        prepare (processor);
        auto e = std::make_unique<LiveEditor> (processor);
        // A first tick makes the box show pattern A's normal time before any switch.
        e->main.refreshTick();
        ASSERT_EQ (e->main.getEchoTimeBox().getText(), "1/16") << way.way;

        way.reachB (processor, e);
        ASSERT_TRUE (e->main.getFlags().tripletView) << way.way;
        EXPECT_EQ (e->main.getEchoTimeBox().getText(), "1/8T") << way.way;

        way.backToA (processor, e);
        ASSERT_FALSE (e->main.getFlags().tripletView) << way.way;
        EXPECT_EQ (e->main.getEchoTimeBox().getText(), "1/16") << way.way;
    }
}

TEST (MainEditorEdits, TheEchoTimeBoxShowsTheTimeThatPlaysAlsoAtTheEdgesOfEachTime)
{
    // A host may set any value: on the upper edge of a time (1/6, 0.5, ...) and just above it,
    // the box shows the time the host reads and the echo plays.
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    LiveEditor e (processor);
    // These values sit on the upper edge of each time and just above it. The box text must match
    // the host's text for that value at every edge.
    for (const float value : { 0.16666667f, 0.1666667f + 1.0e-6f, 0.33333334f, 0.5f, 0.5001f, 0.6666667f, 0.8333334f, 0.84f, 1.0f })
    {
        e.set ("EchoTypeNormal", value);
        e.main.refreshTick();
        const auto& list = processor.getParameterList();
        // getParameterText is the text the host shows for the parameter's current value.
        EXPECT_EQ (e.main.getEchoTimeBox().getText(), list.getParameterText (list.indexOf ("EchoTypeNormal"))) << value;
    }
}

TEST (MainEditorEdits, TypedPresetNamesAreCleanedOrRefused)
{
    struct Case { const char* typed; const char* expected; bool refused; };
    // The first case loses its outer spaces and the characters a name may not hold, but keeps "!".
    // Names that end up empty after cleaning are refused.
    const Case cases[] = { { "  My Beat\xc2\xa7! ", "My Beat!", false }, { "   ", nullptr, true },
                           { "\xc2\xa7\xc2\xa7", nullptr, true } };
    for (const auto& c : cases)
    {
        KorvaneAudioProcessor processor { thisPlugin::setup() };
        LiveEditor e (processor);
        const auto before = processor.getCurrentPresetName();
        // Setting the text with a synchronous notification acts like finishing an edit in the
        // label.
        e.main.getPresetNameLabel().setText (juce::CharPointer_UTF8 (c.typed), juce::sendNotificationSync);
        if (c.refused)
        {
            EXPECT_EQ (e.status(), "PRESET NAME: new preset name not accepted !!!");
            EXPECT_EQ (processor.getCurrentPresetName(), before);
            // After a refusal, both the processor's name and the label go back to the previous
            // name.
            EXPECT_EQ (e.main.getPresetNameLabel().getText(), before);
        }
        else
        {
            // The processor's name may carry a "*" modified marker, which is removed before the
            // comparison.
            EXPECT_EQ (processor.getCurrentPresetName().removeCharacters ("*"), c.expected);
            EXPECT_EQ (e.main.getPresetNameLabel().getText(), c.expected);
        }
    }
}

//==============================================================================
TEST (MainEditorViews, BypassAndMuteAllLeaveOnlyTheirOwnControls)
{
    struct Case { const char* press; bool bypassVisible, muteVisible, inputKnobVisible, outputMeterVisible; };
    // Bypass keeps its own button and the output meter. Mute all keeps its own button and the
    // input gain knob.
    const Case cases[] = { { "BYPASS", true, false, false, true }, { "MUTE ALL", false, true, true, false } };
    for (const auto& c : cases)
    {
        KorvaneAudioProcessor processor { thisPlugin::setup() };
        LiveEditor e (processor);
        // The status is cleared, and the changed-name label is set to "Swing", so any text a
        // switch writes would be noticed.
        e.main.setStatusTransient ({});
        auto& changedName = dynamic_cast<juce::Label&> (e.control ("Changed Entity Name Label"));
        changedName.setText ("Swing", juce::dontSendNotification);
        e.press (c.press);
        EXPECT_FLOAT_EQ (e.value (juce::String (c.press) == "BYPASS" ? "Bypass" : "MuteAll"), 1.0f);
        EXPECT_EQ (changedName.getText(), "Swing");   // on/off switches show no changed value
        EXPECT_EQ (e.control ("BYPASS").isVisible(), c.bypassVisible) << c.press;
        EXPECT_EQ (e.control ("MUTE ALL").isVisible(), c.muteVisible) << c.press;
        EXPECT_EQ (e.main.getKnob (MainEditorComponent::inputGainKnob).isVisible(), c.inputKnobVisible) << c.press;
        EXPECT_EQ (e.main.getOutputMeter().isVisible(), c.outputMeterVisible) << c.press;
        EXPECT_FALSE (e.main.getKnob (MainEditorComponent::attackKnob).isVisible());
        EXPECT_FALSE (e.main.getStepButton (0).isVisible());
        // These controls stay visible in every view.
        for (auto* shared : { "UNDO", "REDO", "SettingsPopupButton", "Wave Display", "Time Label" })
            EXPECT_TRUE (e.control (shared).isVisible()) << shared;

        // A second press switches back, and the full screen returns.
        e.press (c.press);
        EXPECT_TRUE (e.main.getStepButton (0).isVisible());
        EXPECT_TRUE (e.control ("BYPASS").isVisible() && e.control ("MUTE ALL").isVisible());
    }
}

TEST (MainEditorViews, ExpertAndTripletViewsShowTheirControls)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    LiveEditor e (processor);
    EXPECT_FALSE (e.control ("LOWPASS").isVisible());
    EXPECT_FALSE (e.main.getPatternButton (0).isVisible());
    // TRIPLET's position is taken before expert mode, which moves it 0.085 W to the left.
    const int tripletX = e.control ("TRIPLET").getX();

    switchExpertModeOn (e);
    EXPECT_TRUE (e.control ("LOWPASS").isVisible());
    EXPECT_TRUE (e.main.getPatternButton (7).isVisible());
    EXPECT_TRUE (e.main.getKnob (MainEditorComponent::cutoffKnob).isVisible());
    EXPECT_NEAR (tripletX - e.control ("TRIPLET").getX(), 0.085 * e.main.getWidth(), 1.5);   // moved left

    e.press ("TRIPLET");
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (e.main.getStepButton (s).isVisible(), s % 4 != 3) << s;
    EXPECT_NEAR (e.main.getStepButton (0).getX(), 0.2675 * e.main.getWidth(), 1.5);
    e.press ("TRIPLET");
    EXPECT_TRUE (e.main.getStepButton (3).isVisible());
}

TEST (MainEditorViews, EffectControlsFollowTheirSwitchesAndGlobalFxOff)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    LiveEditor e (processor);
    switchExpertModeOn (e);
    e.set ("EchoActive", 1.0f);
    e.set ("LowpassActive", 0.0f);
    // The input is marked as mono, which disables ping-pong.
    processor.setInternalValue ("viInputSignalIsMono", true);
    e.main.refreshTick();
    auto& m = e.main;
    EXPECT_TRUE (m.getKnob (MainEditorComponent::echoLevelKnob).isEnabled());
    EXPECT_FALSE (e.control ("PINGPONG").isEnabled());   // no ping-pong on a mono input
    EXPECT_FALSE (m.getKnob (MainEditorComponent::cutoffKnob).isEnabled());

    // GLOBAL FX OFF disables every effect knob and switch. Pressing it again restores each control
    // to its own switch, so echo comes back while the cutoff stays off with the lowpass.
    e.press ("GLOBAL FX OFF");
    for (auto k : { MainEditorComponent::cutoffKnob, MainEditorComponent::echoLevelKnob, MainEditorComponent::echoFeedbackKnob })
        EXPECT_FALSE (m.getKnob (k).isEnabled()) << k;
    for (auto* name : { "LOWPASS", "DRIVE", "ECHO / DELAY" })
        EXPECT_FALSE (e.control (name).isEnabled()) << name;
    e.press ("GLOBAL FX OFF");
    EXPECT_TRUE (m.getKnob (MainEditorComponent::echoLevelKnob).isEnabled());
    EXPECT_FALSE (m.getKnob (MainEditorComponent::cutoffKnob).isEnabled());
}

TEST (MainEditorViews, HostChangesReachTheControlsThroughTheTick)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    LiveEditor e (processor);
    const float volumeA = (float) e.main.getStepVolumeSlider (2).getValue();
    e.set ("MuteAll", 1.0f);
    e.set ("EchoTypeNormal", 1.0f);
    // Pattern B's step 3 is given a value well away from pattern A's, so any change to the shown
    // slider would stand out.
    e.set ("StepVolume-03-B", volumeA > 0.5f ? 0.1f : 0.9f);
    e.main.refreshTick();
    EXPECT_TRUE (e.button ("MUTE ALL").getToggleState());
    EXPECT_TRUE (e.main.getFlags().muteAllActive);
    EXPECT_FLOAT_EQ (e.value ("MuteAll"), 1.0f);
    // EchoTypeNormal at 1.0 is shown as "2/8T".
    EXPECT_EQ (e.main.getEchoTimeBox().getText(), "2/8T");
    EXPECT_FLOAT_EQ ((float) e.main.getStepVolumeSlider (2).getValue(), volumeA);   // pattern B is not shown
    // Changes made through the host, not the editor, leave no undo step.
    EXPECT_FALSE (processor.canUndo());   // host automation is not recorded
}

//==============================================================================
TEST (MainEditorTransport, LabelsShowPositionTimeAndTempo)
{
    struct Case { double bpm, ppq; const char* position; const char* time; const char* tempo; };
    // The expected texts fit four beats per bar and 960 ticks per beat. 37.5 quarters is bar 10,
    // beat 2, tick 480, and 18.75 s at 120 BPM shows as "00:18". 399.75 quarters is bar 100, beat
    // 4, tick 720, and 239.85 s at 100 BPM shows as "03:59".
    const Case cases[] = {
        { 120.0, 37.5, "010.2.480", "00:18", "120.00 BPM" },
        { 100.0, 399.75, "100.4.720", "03:59", "100.00 BPM" },
        { 90.0, 0.0, "001.1.0", "00:00", "90.00 BPM" },
    };
    for (const auto& c : cases)
    {
        korvane::testing::GateRenderer r;
        r.bpm = c.bpm;
        r.startPpq = c.ppq;
        // A single 512-sample block hands the processor the tempo and position that the labels
        // read.
        r.render (512);
        LiveEditor e (r.processor);
        e.main.refreshTick();
        EXPECT_EQ (dynamic_cast<juce::Label&> (e.control ("Position Label")).getText(), c.position);
        EXPECT_EQ (dynamic_cast<juce::Label&> (e.control ("Time Label")).getText(), c.time);
        EXPECT_EQ (dynamic_cast<juce::Label&> (e.control ("BPM Label")).getText(), c.tempo);
    }
}

TEST (MainEditorTransport, TheTimeReadsZeroUntilATempoIsKnown)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };   // no block yet: the tempo in use is unknown
    // Before any block has been processed, getBpm reports a negative value.
    ASSERT_LT (processor.getBpm(), 0.0);
    LiveEditor e (processor);
    e.main.refreshTick();
    EXPECT_EQ (dynamic_cast<juce::Label&> (e.control ("Time Label")).getText(), "00:00");
    // The position also shows its starting value while no tempo is known.
    EXPECT_EQ (dynamic_cast<juce::Label&> (e.control ("Position Label")).getText(), "001.1.0");
}
