// korvane-gallery: draws every widget of the editor in its states, the icons, and the whole
// editor in each of its views at two sizes, into PNG files for review (no window needed).
//
//   korvane-gallery [output folder]      (default: ./gallery)
//   korvane-gallery --live SECONDS [HEIGHT]   open the editor with its displays fed in real
//                                             time and report its CPU use (needs a display)
//   korvane-gallery --live-empty SECONDS [HEIGHT]   the same with an empty window of the
//                                             editor's size: the floor of that figure

#include "ContactSheet.h"
#include "EditorViews.h"
#include "LiveEditor.h"

#include "editor/KorvaneAudioProcessorEditor.h"
#include "editor/MainEditorComponent.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "widgets/CrxBorderlessTextButton.h"
#include "widgets/CrxColourScheme.h"
#include "widgets/CrxEnvAHDSRComponent.h"
#include "widgets/CrxIcons.h"
#include "widgets/CrxLedLight.h"
#include "widgets/CrxPalette.h"
#include "widgets/CrxPresetNameLabel.h"
#include "widgets/CrxQ7LookAndFeelV1.h"
#include "widgets/CrxRotarySlider.h"
#include "widgets/CrxSlimBeatCommandsButton.h"
#include "widgets/CrxStepCursorLed.h"
#include "widgets/CrxStepSeqButton.h"
#include "widgets/CrxStepVolumeSlider.h"
#include "widgets/CrxSyncedWaveDisplayComponent.h"
#include "widgets/CrxVerticalStereoVuMeter.h"
#include "widgets/PatternCommandTabContentBackground.h"

#include <cmath>
#include <iostream>

using namespace korvane;

namespace
{
// One scheme serves every sheet. Its panel colour is the ground in onPanel and, darkened, the
// background of each sheet.
const CrxColourScheme scheme (0.3f);
// Widgets are drawn at twice their size so that small details stay readable.
constexpr float zoom = 2.0f;

// A widget drawn on the editor's panel colour, as it appears on the main screen.
juce::Image onPanel (juce::Component& c, float scale = zoom)
{
    // The picture is the component's size times the scale, rounded: a 122×24 button at 2 gives
    // 244×48, and a 145×132 background at 1.5 gives 218×198. Filling with the panel colour first
    // shows how the widget's transparent parts sit on the editor background.
    juce::Image picture (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale),
                         juce::roundToInt ((float) c.getHeight() * scale), true);
    juce::Graphics g (picture);
    g.fillAll (scheme.panel);
    g.drawImageAt (c.createComponentSnapshot (c.getLocalBounds(), true, scale), 0, 0);
    return picture;
}

// Holds a widget inside an enabled or disabled parent so both states can be shown.
struct Holder : juce::Component
{
    // Sized to the child, so a snapshot of the holder covers it exactly. Disabling the holder also
    // disables the child as JUCE sees it, because a component counts as enabled only when all of
    // its parents are.
    explicit Holder (juce::Component& child, bool enabled = true)
    {
        addAndMakeVisible (child);
        setSize (child.getWidth(), child.getHeight());
        setEnabled (enabled);
    }
};

void lookAndFeelSheet (const juce::File& folder)
{
    ContactSheet sheet ("Look and feel: text buttons, combo box, labels, knobs, corner resizer", scheme.panel.darker (0.6f));

    // Every button gets the same colours and size first. The per-case setup runs last so it can
    // override the size or the state. The button is local, so it is snapshot before the lambda
    // returns.
    auto textButton = [&] (const juce::String& caption, const juce::String& label, auto&& setup)
    {
        juce::TextButton b (caption);
        b.setColour (juce::TextButton::buttonColourId, scheme.panel);
        b.setColour (juce::TextButton::buttonOnColourId, palette::blue);
        b.setColour (juce::TextButton::textColourOffId, juce::Colours::lightgrey);
        b.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
        b.setSize (122, 24);
        b.setVisible (true);
        setup (b);
        sheet.add (label, onPanel (b));
    };
    textButton ("EXPERT MODE", "normal", [] (juce::TextButton&) {});
    textButton ("EXPERT MODE", "toggled on", [] (juce::TextButton& b) { b.setToggleState (true, juce::dontSendNotification); });
    // setState forces the pressed look without any mouse input.
    textButton ("SAVE", "pressed", [] (juce::TextButton& b) { b.setState (juce::Button::buttonDown); });
    textButton ("LOWPASS", "disabled", [] (juce::TextButton& b) { b.setEnabled (false); });
    sheet.newRow();
    // Connected edges square off the corners on the named sides. The three buttons show the
    // bottom, middle and top of a group, each resized to 45×26.
    textButton ("SHIFT", "connected bottom", [] (juce::TextButton& b) { b.setConnectedEdges (juce::Button::ConnectedOnBottom); b.setSize (45, 26); });
    textButton ("COPY", "connected top+bottom", [] (juce::TextButton& b) { b.setConnectedEdges (juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom); b.setSize (45, 26); });
    textButton ("INIT", "connected top", [] (juce::TextButton& b) { b.setConnectedEdges (juce::Button::ConnectedOnTop); b.setSize (45, 26); });

    for (bool enabled : { true, false })
    {
        juce::ComboBox box;
        // Item IDs run from 1 to 6 through getNumItems() + 1, since JUCE reserves 0 to mean no
        // selection. ID 3 then selects 3/16.
        for (auto item : { "1/16", "1/8", "3/16", "1/4", "1/8T", "2/8T" })
            box.addItem (item, box.getNumItems() + 1);
        box.setSelectedId (3, juce::dontSendNotification);
        box.setColour (juce::ComboBox::backgroundColourId, scheme.panel);
        box.setColour (juce::ComboBox::outlineColourId, juce::Colours::black);
        box.setColour (juce::ComboBox::arrowColourId, juce::Colours::black);
        box.setSize (68, 24);
        box.setEnabled (enabled);
        sheet.add (enabled ? "echo time" : "echo time disabled", onPanel (box));
    }

    juce::Label label ("Position Label", "001.1.000");
    label.setColour (juce::Label::textColourId, juce::Colours::darkgrey);
    label.setSize (96, 27);
    juce::Component blackPanel;
    // The label is drawn by hand onto black at twice its size, rather than onto the panel colour.
    // The lambda runs at once and its image goes straight to add.
    sheet.add ("label", [&] {
        juce::Image picture (juce::Image::ARGB, label.getWidth() * 2, label.getHeight() * 2, true);
        juce::Graphics g (picture);
        g.fillAll (juce::Colours::black);
        g.drawImageAt (label.createComponentSnapshot (label.getLocalBounds(), true, 2.0f), 0, 0);
        return picture;
    }());
    sheet.newRow();

    // Structured bindings over a braced list of tuples give each knob its value, enabled state and
    // caption. The last case shows a middle value while disabled.
    for (auto [value, enabled, caption] : { std::tuple { 0.0, true, "knob 0" }, std::tuple { 0.35, true, "knob 0.35" },
                                            std::tuple { 1.0, true, "knob 1" }, std::tuple { 0.6, false, "disabled" } })
    {
        CrxRotarySlider knob;
        knob.setRange (0.0, 1.0);
        knob.setValue (value, juce::dontSendNotification);
        knob.setColour (juce::Slider::backgroundColourId, scheme.panel);
        knob.setSize (43, 43);
        knob.setEnabled (enabled);
        sheet.add (caption, onPanel (knob));
    }

    // A dynamic_cast to a reference throws std::bad_cast unless a CrxQ7LookAndFeelV1 is already
    // the default; main sets one before calling this sheet.
    auto& lf = dynamic_cast<CrxQ7LookAndFeelV1&> (juce::LookAndFeel::getDefaultLookAndFeel());
    lf.setAccentColour (scheme.accent);
    for (auto [over, dragging, caption] : { std::tuple { false, false, "resizer" }, std::tuple { true, false, "resizer hover" },
                                            std::tuple { true, true, "resizer dragging" } })
    {
        // An 80×80 picture with a 2× transform makes the 40×40 resizer fill the whole picture.
        juce::Image picture (juce::Image::ARGB, 80, 80, true);
        juce::Graphics g (picture);
        g.fillAll (scheme.panel);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        lf.drawCornerResizer (g, 40, 40, over, dragging);
        sheet.add (caption, picture);
    }
    sheet.writePng (folder.getChildFile ("look-and-feel.png"));
}

void stepSheet (const juce::File& folder)
{
    ContactSheet sheet ("Step sequencer: step buttons, step volumes, running-step lights, beat strips", scheme.panel.darker (0.6f));
    // Created once before the loops and kept until the function ends, so it lives longer than
    // every button that is handed its raw pointer.
    auto linkIcon = createIcon (CrxIcon::linkArrow);
    const char* const names[] = { "NoStep", "ShortStep", "LongStep", "StepLink" };

    for (int group = 0; group < 2; ++group)
    {
        for (int type = 0; type < 4; ++type)
        {
            CrxStepSeqButton b;
            // Groups 0 and 1 pick stepBase(0) and stepBase(4), and the second group is captioned
            // dark. Types 0 to 3 index names, so type 3 is StepLink.
            b.setColours (scheme.stepBase (group * 4), scheme.stepDisabled);
            b.setTypeLedColour (palette::blue);
            b.setLinkIcon (linkIcon.get());
            b.setSize (37, 58);
            b.setStepType (type);
            sheet.add (juce::String (names[type]) + (group ? " (dark)" : ""), onPanel (b));
        }
    }
    sheet.newRow();
    {
        CrxStepSeqButton b;
        b.setColours (scheme.stepBase (0), scheme.stepDisabled);
        b.setTypeLedColour (palette::blue);
        b.setSize (37, 58);
        b.setStepType (2);
        // Passing the button itself marks it hovered. nullptr clears that again before the pressed
        // picture is taken.
        b.updateHover (&b);
        sheet.add ("hovered", onPanel (b));
        b.updateHover (nullptr);
        b.setState (juce::Button::buttonDown);
        sheet.add ("pressed", onPanel (b));
        // Set back to normal before disabling, so the last picture shows the disabled state alone.
        b.setState (juce::Button::buttonNormal);
        b.setEnabled (false);
        sheet.add ("disabled", onPanel (b));
    }
    for (auto [value, type, enabled, caption] : { std::tuple { 0.0, 1, true, "volume 0" }, std::tuple { 0.5, 1, true, "volume 0.5" },
                                                  std::tuple { 1.0, 2, true, "volume 1" }, std::tuple { 0.8, 0, true, "on NoStep" },
                                                  std::tuple { 0.8, 1, false, "disabled" } })
    {
        // The slider is given this button's address. The button is declared first, so it is
        // destroyed after the slider that points to it.
        CrxStepSeqButton linked;
        linked.setStepType (type);
        CrxStepVolumeSlider v;
        v.setBarColour (scheme.stepVolume);
        v.setLinkedStepButton (&linked);
        v.setSize (37, 58);
        v.setValue (value, juce::dontSendNotification);
        v.setEnabled (enabled);
        sheet.add (caption, onPanel (v));
    }
    sheet.newRow();
    for (auto [lit, enabled, caption] : { std::tuple { false, true, "cursor off" }, std::tuple { true, true, "cursor lit" },
                                          std::tuple { false, false, "disabled" } })
    {
        CrxStepCursorLed led;
        led.setSize (37, 22);
        led.setLit (lit);
        led.setEnabled (enabled);
        sheet.add (caption, onPanel (led));
    }
    sheet.newRow();
    for (int state = 0; state < 4; ++state)
    {
        CrxSlimBeatCommandsButton strip;
        strip.setStripColour (scheme.beatStrip);
        strip.setSize (171, 25);
        strip.setHoverTrackingEnabled (true);
        // Every state first ticks with no component. States 1 and 2 then tick again with the strip
        // itself, which their captions call hovered.
        strip.tick (nullptr);
        const char* caption = "beat strip";
        if (state == 1) { strip.tick (&strip); caption = "hovered: COPY / PASTE"; }
        // State 2 also marks the paste button hovered and flashes it at once, giving the look just
        // after a click.
        if (state == 2) { strip.tick (&strip); strip.getPasteButton().updateHover (&strip.getPasteButton()); strip.flashNow(); caption = "after a click (flash)"; }
        if (state == 3) { strip.setEnabled (false); caption = "disabled"; }
        sheet.add (caption, onPanel (strip));
    }
    sheet.writePng (folder.getChildFile ("step-sequencer.png"));
}

void smallWidgetsSheet (const juce::File& folder)
{
    ContactSheet sheet ("LEDs, borderless buttons, preset name label, pattern-command background", scheme.panel.darker (0.6f));
    // Each tuple gives level, glow alpha, colour and caption. The first two differ only in level;
    // the last two show a different colour at full glow.
    for (auto [level, glow, colour, caption] : { std::tuple { 1.0f, 0.8f, palette::green, "level 1.0" },
                                                 std::tuple { 0.3f, 0.8f, palette::green, "level 0.3" },
                                                 std::tuple { 1.0f, 1.0f, palette::blue, "blue, glow 1.0" },
                                                 std::tuple { 1.0f, 1.0f, juce::Colours::white.darker (0.3f), "white" } })
    {
        CrxLedLight led;
        led.setLedColour (colour);
        led.setSize (60, 24);
        led.setLedLevel (level);
        led.setGlowAlpha (glow);
        led.setLedCornerSize (3.0f);
        sheet.add (caption, onPanel (led));
    }
    sheet.newRow();
    for (int state = 0; state < 4; ++state)
    {
        CrxBorderlessTextButton b;
        b.setButtonText ("PASTE");
        b.setTextColour (scheme.beatStrip);
        b.setSize (70, 24);
        const char* caption = "normal";
        if (state == 1) { b.updateHover (&b); caption = "hovered"; }
        if (state == 2) { b.setEnabled (false); caption = "disabled"; }
        // Disabled first and hovered after, to show whether hovering still changes the look of a
        // disabled button.
        if (state == 3) { b.setEnabled (false); b.updateHover (&b); caption = "disabled, hovered"; }
        sheet.add (caption, onPanel (b));
    }
    {
        CrxPresetNameLabel name ("Preset Name Label", "Default*", 39, "abc");
        name.setColour (juce::Label::textColourId, juce::Colours::darkgrey);
        name.setJustificationType (juce::Justification::centred);
        name.setSize (220, 27);
        // The label's 2× snapshot of 220×27 fills exactly this 440×54 picture.
        juce::Image picture (juce::Image::ARGB, 440, 54, true);
        juce::Graphics g (picture);
        g.fillAll (juce::Colours::black);
        g.drawImageAt (name.createComponentSnapshot (name.getLocalBounds(), true, 2.0f), 0, 0);
        sheet.add ("preset name", picture);
    }
    sheet.newRow();
    const auto dark = palette::charcoal.darker (0.2f);
    // There are six states. State 0 is enabled with no row highlighted, and states 1 to 4 disable
    // it and highlight rows 0 to 3. State 5 highlights row 0 again with the wide gap, since 5 − 1
    // = 4 is not below 4.
    for (int state = 0; state < 6; ++state)
    {
        PatternCommandTabContentBackground background;
        // One dark colour at three alphas is used for the lines, the highlight and the faded
        // parts.
        background.setLineColour (dark.withAlpha (0.6f));
        background.setHighlightColour (dark.withAlpha (1.0f));
        background.setFadedColour (dark.withAlpha (0.2f));
        background.setSize (145, 132);
        juce::String caption = "no tab open";
        if (state > 0)
        {
            background.setEnabled (false);
            background.setHighlightedRow (state - 1 < 4 ? state - 1 : 0);
            background.setWideGap (state == 5);
            caption = state == 5 ? "wide gap" : "row " + juce::String (state - 1);
        }
        sheet.add (caption, onPanel (background, 1.5f));
    }
    sheet.writePng (folder.getChildFile ("small-widgets.png"));
}

void feedWave (CrxSyncedWaveDisplayComponent& wave, bool running)
{
    wave.setSamplesPerBeat (22050.0f);
    wave.updateAndAllocate();
    wave.setRunning (running);
    wave.restartCycle();
    juce::Random random (7);
    // Sixteen gated notes of noise-like audio over one beat, then the cursor stops at 70 %.
    const int samples = (int) (22050 * 0.7);
    for (int i = 0; i < samples; ++i)
    {
        // The phase repeats four times a beat. At i = 11025 it is 0.5 × 4 = 2, which wraps to 0
        // and gives a gate of 1. Any phase of 0.55 or more is silent.
        const float phase = std::fmod ((float) i / 22050.0f * 4.0f, 1.0f);
        const float gate = phase < 0.55f ? std::exp (-3.0f * phase) : 0.0f;
        // |2r − 1| folds the uniform noise into the range 0 to 1 before the gate and the 0.9 scale
        // are applied.
        wave.pushPeak (std::abs (random.nextFloat() * 2.0f - 1.0f) * gate * 0.9f);
    }
}

void displaySheet (const juce::File& folder)
{
    ContactSheet sheet ("Displays: envelope, waveform, meters", scheme.panel.darker (0.6f));
    // A copy of the display font held in this function's scope. Each envelope is given a pointer
    // to it, so it must outlive every env below.
    auto statusFont = dynamic_cast<CrxQ7LookAndFeelV1&> (juce::LookAndFeel::getDefaultLookAndFeel()).getDisplayFont();

    for (int state = 0; state < 5; ++state)
    {
        // Each display is placed in a 300×540 parent before its snapshot.
        juce::Component parent;
        parent.setSize (300, 540);
        CrxEnvAHDSRComponent env;
        parent.addAndMakeVisible (env);
        env.setBounds (0, 0, 259, 146);
        env.setStatusFont (&statusFont);
        env.setAttack (0.3f); env.setHold (0.4f); env.setDecay (0.5f); env.setSustain (0.6f); env.setRelease (0.5f);
        juce::String caption = "envelope";
        // Each state makes one change on top of the same envelope, so its picture differs only in
        // that.
        if (state == 1) { env.setHighlightedSegment (CrxEnvAHDSRComponent::decaySegment); caption = "decay highlighted"; }
        if (state == 2) { env.setHighlightedSegment (CrxEnvAHDSRComponent::releaseSegment); caption = "release highlighted"; }
        if (state == 3) { env.setBypassed (true); caption = "bypass"; }
        if (state == 4) { env.setMutedAll (true); caption = "mute all"; }
        sheet.add (caption, onPanel (env, 1.5f));
    }
    sheet.newRow();
    for (int state = 0; state < 5; ++state)
    {
        juce::Component parent;
        parent.setSize (300, 540);
        CrxSyncedWaveDisplayComponent wave;
        parent.addAndMakeVisible (wave);
        wave.setBounds (0, 0, 259, 146);
        juce::String caption = "running";
        // The comma operator keeps both the setting and the caption under the if without braces.
        if (state == 1) wave.setTripletGrid (true), caption = "triplet grid";
        if (state == 2) wave.setZoomY (0.6f), caption = "zoom below 1";
        if (state == 3) wave.setBypassed (true), caption = "bypass";
        if (state == 4) wave.setMutedAll (true), caption = "mute all";
        // Fed after each state's setting is made, with the same signal for all five pictures.
        feedWave (wave, true);
        sheet.add (caption, onPanel (wave, 1.5f));
    }
    sheet.newRow();
    for (int state = 0; state < 4; ++state)
    {
        CrxVerticalStereoVuMeter meter;
        meter.setClipColour (palette::orange);
        meter.setSize (148, 24);
        juce::String caption = "stereo";
        if (state == 1) { meter.setMono (true); caption = "mono"; }
        meter.tick(); // the first tick ends the initial freeze
        if (state != 3)
        {
            for (int i = 0; i < 3000; ++i)
            {
                // State 2 pushes 1.3 on the left, above full scale, for the clipping picture. The
                // others push a near-silent floor followed by one final peak.
                meter.pushLeft (state == 2 ? 1.3f : 0.0002f);
                meter.pushRight (state == 2 ? 0.5f : 0.0001f);
            }
            meter.pushLeft (state == 2 ? 1.3f : 0.7f);
            meter.pushRight (state == 2 ? 0.6f : 0.45f);
        }
        if (state == 2) caption = "left clipping";
        // State 3 skips the feed above, pushes a single peak and then resets.
        if (state == 3) { meter.pushLeft (0.8f); meter.reset(); caption = "frozen after a click"; }
        meter.updateLevels();
        sheet.add (caption, onPanel (meter));
    }
    sheet.writePng (folder.getChildFile ("displays.png"));
}

void iconSheet (const juce::File& folder)
{
    // A mid-grey ground, so that black, blue and dark grey icons all show against it.
    ContactSheet sheet ("Icons (black originals, recoloured as the editor uses them) and logo", juce::Colour (0xff9a9a9a));
    const std::pair<CrxIcon, const char*> icons[] = {
        { CrxIcon::arrowDown, "settings" }, { CrxIcon::previous, "prev" }, { CrxIcon::next, "next" },
        { CrxIcon::undo, "undo" }, { CrxIcon::redo, "redo" }, { CrxIcon::play, "play" }, { CrxIcon::stop, "stop" },
        { CrxIcon::autoRun, "auto-run" }, { CrxIcon::linkArrow, "link" }, { CrxIcon::shiftLeft, "shift L" },
        { CrxIcon::shiftRight, "shift R" }, { CrxIcon::copy, "copy" }, { CrxIcon::paste, "paste" },
        { CrxIcon::random, "random" }, { CrxIcon::init, "init" } };

    // Three rows of fifteen 64×48 pictures, one row per colour, with black first.
    for (auto colour : { juce::Colours::black, palette::blue, juce::Colours::darkgrey })
    {
        for (auto& [icon, caption] : icons)
        {
            juce::Image picture (juce::Image::ARGB, 64, 48, true);
            juce::Graphics g (picture);
            // When createIcon gives null, the picture is still added blank, so the grid stays
            // aligned.
            if (auto d = createIcon (icon, colour))
                d->drawWithin (g, { 8.0f, 4.0f, 48.0f, 40.0f }, juce::RectanglePlacement::centred, 1.0f);
            sheet.add (caption, picture);
        }
        sheet.newRow();
    }
    const std::pair<CrxIcon, const char*> logos[] = { { CrxIcon::wordmark, "wordmark" }, { CrxIcon::logoMark, "logo mark" },
                                                      { CrxIcon::signature, "signature" }, { CrxIcon::sideLogo, "side logo" },
                                                      { CrxIcon::familyBadge, "family badge" } };
    for (auto& [icon, caption] : logos)
    {
        // Logos get a wider 480×110 orange ground. createIcon is called without a colour here.
        juce::Image picture (juce::Image::ARGB, 480, 110, true);
        juce::Graphics g (picture);
        g.fillAll (palette::orange);
        if (auto d = createIcon (icon))
            d->drawWithin (g, { 4.0f, 4.0f, 472.0f, 102.0f }, juce::RectanglePlacement::centred, 1.0f);
        sheet.add (caption, picture);
    }
    sheet.writePng (folder.getChildFile ("icons.png"));
}

} // namespace

int main (int argc, char** argv)
{
    // Both live modes need a flag and a seconds value, so argc must be above 2. --live-empty is
    // checked first and implies live.
    const bool empty = argc > 2 && juce::String (argv[1]) == "--live-empty";
    const bool live = empty || (argc > 2 && juce::String (argv[1]) == "--live");
    if (live)
        korvane::prepareWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI gui;
    if (live)
        return runLiveEditor (juce::String (argv[2]).getDoubleValue(), argc > 3 ? juce::String (argv[3]).getIntValue() : 0, empty);

    // Without an argument the output folder is gallery, resolved against the working directory.
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "gallery");
    folder.createDirectory();

    {
        // The sheets depend on this being the default look and feel, because lookAndFeelSheet and
        // displaySheet dynamic_cast the default to this type.
        CrxQ7LookAndFeelV1 lookAndFeel;
        lookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, palette::blue);
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

        lookAndFeelSheet (folder);
        stepSheet (folder);
        smallWidgetsSheet (folder);
        displaySheet (folder);
        iconSheet (folder);

        // Cleared before lookAndFeel is destroyed at the end of the block, so the default never
        // points to a deleted look and feel.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
    // Runs outside the block, after the default look and feel has been cleared.
    editorViews (folder);

    std::cout << "gallery written to " << folder.getFullPathName() << std::endl;
    return 0;
}
