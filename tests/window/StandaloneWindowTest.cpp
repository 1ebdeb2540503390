// The Standalone's window worked as a user works it: the tempo typed into its field, the edit
// keys, the input switch and the smallest window.
#include "StandaloneOnScreen.h"

#include "editor/ResizerForEditor.h"

using namespace korvane;
using namespace windowtest;

namespace
{
// Each character goes through the window's peer as its own key press, with no modifiers and the
// character as both key code and text. `pressKey` delivers posted messages after each key, so the
// field sees the keys as a user's typing.
void typeText (juce::Component& inWindow, const juce::String& text)
{
    for (auto c : text)
        pressKey (inWindow, juce::KeyPress (c, {}, c));
}
} // namespace

// One click opens the field's text editor with everything selected. Later clicks of any count and
// at any position keep the whole selection, typing replaces it, and Return commits.
TEST (StandaloneWindow, EveryClickIntoTheTempoSelectsTheWholeValue)
{
    StandaloneOnScreen app;
    auto& field = app.find<TempoField> ("Tempo");
    clickCentreOf (field);
    auto* editor = field.getTextEditor();
    ASSERT_NE (editor, nullptr) << "a click opens the tempo for typing";
    // For "120.0 BPM" this is the range 0 to 9.
    const auto whole = juce::Range<int> (0, editor->getTotalNumChars());
    EXPECT_EQ (editor->getText(), "120.0 BPM");
    EXPECT_EQ (editor->getHighlightedRegion(), whole);

    // Clicks on the number, on "BPM" and between them; single, double and triple.
    for (const float at : { 0.15f, 0.5f, 0.85f })
        for (const int clicks : { 1, 2, 3 })
        {
            // Clicks land at 15%, 50% and 85% of the width; `clickAt` sends them 20 ms apart, so 2
            // and 3 register as double and triple clicks.
            clickAt (*editor, { juce::roundToInt (at * (float) editor->getWidth()), editor->getHeight() / 2 }, clicks);
            // The clicks must not close and reopen the editor; if they did, `editor` would point
            // at a deleted component.
            ASSERT_EQ (field.getTextEditor(), editor);
            EXPECT_EQ (editor->getHighlightedRegion(), whole) << clicks << " clicks at " << at << " of the width";
        }

    // Because the whole text is selected, typing replaces it, leaving just "90".
    typeText (*editor, "90");
    EXPECT_EQ (editor->getText(), "90");
    pressKey (*editor, juce::KeyPress (juce::KeyPress::returnKey));
    // Return closes the text editor and passes the value on to the transport.
    EXPECT_EQ (field.getTextEditor(), nullptr);
    EXPECT_EQ (app.transport.getTempo(), 90.0);
}

TEST (StandaloneWindow, ATypedTempoIsTakenLimitedOrRefusedAndTheBarSaysWhich)
{
    StandaloneOnScreen app;
    auto& field = app.find<TempoField> ("Tempo");
    auto& message = app.find<juce::Label> ("Message");
    // Text the field cannot read keeps the old 120, while out-of-range values are limited to
    // 20–300. A comma decimal with a unit is accepted, so "133,3 BPM" becomes 133.3.
    const struct { const char* typed; double tempo; const char* says; } cases[] = {
        { "abc", 120.0, "\"abc\" is not a tempo, kept 120.0 BPM" },
        { "1e3", 120.0, "\"1e3\" is not a tempo, kept 120.0 BPM" },
        { "", 120.0, "\"\" is not a tempo, kept 120.0 BPM" },
        { "12abc", 120.0, "\"12abc\" is not a tempo, kept 120.0 BPM" },
        { "96.5", 96.5, "TEMPO: 96.5 BPM" },
        { "999", 300.0, "999 BPM is above 300.0 BPM, limited to 300.0 BPM" },
        { "-5", 20.0, "-5 BPM is below 20.0 BPM, limited to 20.0 BPM" },
        { "133,3 BPM", 133.3, "TEMPO: 133.3 BPM" },
    };
    for (const auto& c : cases)
    {
        // Both the transport and the field are reset each time, so every case starts from 120
        // rather than the previous case's tempo; `dontSendNotification` keeps the reset itself
        // from notifying listeners.
        app.transport.setTempo (120.0);
        field.setValue (120.0, juce::dontSendNotification);
        clickCentreOf (field);
        auto* editor = field.getTextEditor();
        ASSERT_NE (editor, nullptr);
        // Delete removes the fully selected text, so the "" case really enters an empty field.
        pressKey (*editor, juce::KeyPress (juce::KeyPress::deleteKey));
        typeText (*editor, c.typed);
        pressKey (*editor, juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_NEAR (app.transport.getTempo(), c.tempo, 1.0e-9) << c.typed;
        EXPECT_TRUE (message.getText().contains (c.says)) << c.typed << ": " << message.getText();
        // The field shows the accepted tempo, not the typed text: for "999" it shows `describe
        // (300.0)`.
        EXPECT_EQ (field.getTextFromValue (field.getValue()), TypedTempo::describe (c.tempo)) << c.typed;
    }
}

TEST (StandaloneWindow, CtrlZUndoesAndCtrlShiftZAndCtrlYRedo)
{
    StandaloneOnScreen app;
    auto& step = app.main().getStepButton (0);
    const float original = app.processor.getStepLength (0);
    // One click cycles step 1's length, making a single undoable edit; the ASSERT guarantees that
    // something changed.
    clickCentreOf (step);
    const float edited = app.processor.getStepLength (0);
    ASSERT_NE (edited, original);

    // The keyboard anywhere: with nothing focused the window itself receives the keys.
    const auto ctrl = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier;
    // The sequence ends on `edited`, so the second pass of the outer loop starts from the same
    // state as the first.
    const struct { juce::KeyPress key; float expected; } presses[] = {
        { juce::KeyPress ('z', ctrl, 0), original },
        { juce::KeyPress ('Z', ctrl | shift, 0), edited },
        { juce::KeyPress ('z', ctrl, 0), original },
        { juce::KeyPress ('y', ctrl, 0), edited },
    };
    // First with no focus, where the window itself takes the keys, then with the step button
    // focused, where the keys rise through its parents.
    for (const bool focusInEditor : { false, true })
    {
        if (focusInEditor)
            step.grabKeyboardFocus();
        else
            juce::Component::unfocusAllComponents();
        for (const auto& p : presses)
        {
            // `pressKey` reports whether some component took the key; an untaken key would fail
            // here.
            EXPECT_TRUE (pressKey (*app.window, p.key)) << p.key.getTextDescription();
            EXPECT_EQ (app.processor.getStepLength (0), p.expected) << p.key.getTextDescription() << (focusInEditor ? " (focus in the editor)" : "");
            // The button must update without a `refreshTick`, straight from the undo.
            EXPECT_EQ (step.getValueForStepType(), p.expected) << "the step button shows the undone value at once";
        }
    }
}

TEST (StandaloneWindow, SwitchingTheInputSaysWhatPlaysNow)
{
    StandaloneOnScreen app;
    const auto loop = app.folder.getChildFile ("drumloop.wav");
    {
        // 4800 samples at 48 kHz is 0.1 s of mono silence, written at 16 bits.
        juce::AudioBuffer<float> buffer (1, 4800);
        buffer.clear();
        // The enclosing scope destroys the writer, closing the file, before `load` reads it.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            new juce::FileOutputStream (loop), 48000.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (buffer, 0, 4800);
    }
    // `load` returns an empty string when it succeeds.
    ASSERT_EQ (app.file.load (loop, 48000.0), "");
    auto& input = app.find<juce::ComboBox> ("Input");
    auto& message = app.find<juce::Label> ("Message");

    // Id 2 is the file input; `sendNotificationSync` runs the change handlers before the checks
    // below.
    input.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (app.engine.getInput(), StandaloneEngine::Input::file);
    EXPECT_TRUE (message.getText().startsWith ("Stopped: press Play to play drumloop.wav in a loop")) << message.getText();

    // Play and Stop say what is heard.
    auto& play = app.find<juce::Button> ("Play");
    // The Play button toggles: the first click plays, the second stops.
    clickCentreOf (play);
    EXPECT_EQ (message.getText(), "Playing drumloop.wav in a loop");
    clickCentreOf (play);
    EXPECT_TRUE (message.getText().startsWith ("Stopped: ")) << message.getText();

    // Id 1 switches back to the device input.
    input.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (app.engine.getInput(), StandaloneEngine::Input::device);
    EXPECT_FALSE (message.getText().contains ("drumloop.wav")) << message.getText();
    // No device is open here: the bar says so rather than naming one.
    EXPECT_TRUE (message.getText().startsWith ("Device input")) << message.getText();
    // Beside Open File..., what plays: not the file any more.
    bool fileNameShown = false;
    // Every Label beside the message line is checked, so no other label may still name the file.
    for (auto* c : message.getParentComponent()->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (c))
            fileNameShown = fileNameShown || label->getText().contains ("drumloop.wav");
    EXPECT_FALSE (fileNameShown) << "the device input plays, not drumloop.wav";
}

TEST (StandaloneWindow, AtItsSmallestTheEditorFillsTheWindowsWidth)
{
    StandaloneOnScreen app;
    auto& editor = app.editor();
    auto& resizer = editor.getResizer();
    auto& content = *app.window->getContentComponent();

    // The corner dragged far up and left: the window's smallest size.
    const auto from = resizer.getLocalBounds().getCentre();
    // The drag runs from the resizer's centre in ten steps of (-100, -60) and releases at (-1000,
    // -600). That is far past any limit, so the constrainer settles on its minimum.
    auto time = nextGestureTime();
    mouseEventAt (resizer, from, {}, time);
    mouseEventAt (resizer, from, juce::ModifierKeys::leftButtonModifier, time += 20);
    for (int step = 1; step <= 10; ++step)
        mouseEventAt (resizer, from - juce::Point<int> (100 * step, 60 * step), juce::ModifierKeys::leftButtonModifier, time += 20);
    mouseEventAt (resizer, from - juce::Point<int> (1000, 600), {}, time += 20);

    // Staying under 960 shows that the drag shrank the editor.
    EXPECT_LT (editor.getWidth(), 960);
    EXPECT_EQ (editor.getWidth(), content.getWidth()) << "no empty strip beside the editor";
    EXPECT_EQ (editor.getX(), 0) << editor.getBounds().toString() << " in " << content.getBounds().toString();
    EXPECT_EQ (editor.getWidth(), TransportBar::minimumWidth);
    // The content holds the transport bar above the editor and nothing else.
    EXPECT_EQ (content.getHeight(), TransportBar::height + editor.getHeight());
    // The width follows the aspect ratio: width = round (height × aspectRatio).
    EXPECT_EQ (editor.getWidth(), juce::roundToInt ((float) editor.getHeight() * KorvaneAudioProcessorEditor::aspectRatio));
}

namespace
{
// A drag across the tempo field by the given pixels, with the keys held.
void dragTempo (juce::Component& field, int pixels, juce::ModifierKeys keys = {})
{
    // A press at the centre, four horizontal moves of a quarter of `pixels` each, then a release
    // at the end point.
    const auto from = field.getLocalBounds().getCentre();
    auto time = nextGestureTime();
    const auto held = keys.withFlags (juce::ModifierKeys::leftButtonModifier);
    // Code that reads the current modifiers rather than the event's sees Shift during the drag;
    // the reset afterwards keeps later events unaffected.
    juce::ModifierKeys::currentModifiers = keys;
    mouseEventAt (field, from, keys, time);
    mouseEventAt (field, from, held, time += 20);
    for (int step = 1; step <= 4; ++step)
        mouseEventAt (field, from + juce::Point<int> (pixels * step / 4, 0), held, time += 20);
    mouseEventAt (field, from + juce::Point<int> (pixels, 0), keys, time += 20);
    juce::ModifierKeys::currentModifiers = {};
}
} // namespace

TEST (StandaloneWindow, DraggingTheTempoIsHalfABpmAPixelFinerWithShiftAndTheMessageLineFollowsEveryChange)
{
    StandaloneOnScreen app;
    auto& field = app.find<TempoField> ("Tempo");
    auto& message = app.find<juce::Label> ("Message");
    struct Case { int pixels; bool shift; double expected; };
    // The cases run one after another without a reset. From 120: +20 px at 0.5 BPM a pixel gives
    // 130, and -8 gives 126. With Shift at 0.1 a pixel, +20 gives 128 and +6 gives 128.6. Then
    // -1000 px would be -500 BPM, limited to 20.
    const Case cases[] = { { 20, false, 130.0 }, { -8, false, 126.0 }, { 20, true, 128.0 }, { 6, true, 128.6 }, { -1000, false, 20.0 } };
    for (const auto& c : cases)
    {
        dragTempo (field, c.pixels, c.shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys());
        EXPECT_NEAR (app.transport.getTempo(), c.expected, 1.0e-9) << c.pixels << " pixels" << (c.shift ? " with Shift" : "");
        EXPECT_EQ (message.getText(), "TEMPO: " + TypedTempo::describe (c.expected)) << c.pixels << " pixels";
        EXPECT_EQ (field.getTextEditor(), nullptr) << "a drag does not open the text";
    }

    // The wheel: one BPM a step.
    auto& peer = peerOf (field);
    const auto centre = peer.getComponent().getLocalPoint (&field, field.getLocalBounds().getCentre()).toFloat();
    juce::MouseWheelDetails up {};
    up.deltaY = 0.25f;
    // The wheel event goes straight to the peer at the field's centre, in peer coordinates.
    peer.handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, centre, nextGestureTime(), up);
    EXPECT_NEAR (app.transport.getTempo(), 21.0, 1.0e-9);
    EXPECT_EQ (message.getText(), "TEMPO: 21.0 BPM");

    // Tapped: the message line says the tapped tempo, not one typed before.
    clickCentreOf (field);
    typeText (*field.getTextEditor(), "90");
    pressKey (*field.getTextEditor(), juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (message.getText(), "TEMPO: 90.0 BPM");
    auto& tap = app.find<juce::TextButton> ("Tap");
    // The taps are spaced 400 ms apart in real time, and the messages they post are delivered
    // after each tap so the message line can follow.
    for (int i = 0; i < 2; ++i)
    {
        juce::Thread::sleep (400);
        tap.triggerClick();
        deliverPostedMessages();
    }
    EXPECT_NE (app.transport.getTempo(), 90.0) << "the taps set a tempo";
    EXPECT_EQ (message.getText(), "TEMPO: " + TypedTempo::describe (app.transport.getTempo()));
}

TEST (StandaloneWindow, ASizeRememberedFromALargerScreenOpensOnThisOne)
{
    // The editor's height remembered on a 3840x2160 screen; this display is 1920x1080.
    StandaloneOnScreen app (1208);
    // Whatever the window posted to itself on opening runs before its bounds are read.
    deliverPostedMessages();
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    auto* peer = app.window->getPeer();
    ASSERT_NE (peer, nullptr);
    // The peer's bounds widened by its frame give the whole window as it sits on the screen.
    const auto onScreen = peer->getFrameSize().addedTo (peer->getBounds());
    EXPECT_TRUE (area.contains (onScreen)) << onScreen.toString() << " on " << area.toString();
    // The remembered 1208 must be shrunk to fit, but not below the constrainer's minimum height.
    EXPECT_GE (app.editor().getHeight(), app.editor().getConstrainer().getMinimumHeight());
    EXPECT_LT (app.editor().getHeight(), 1208);
}
