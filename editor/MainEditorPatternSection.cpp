// The pattern section of the main screen: the pattern-select buttons, the step row with its
// beat strips, and the pattern-command tab with its fifteen commands.
#include "editor/MainEditorComponent.h"

#include "editor/ProportionalLayout.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "widgets/CrxPalette.h"

namespace korvane
{

namespace
{
    enum class Operation { init, random, shift, copy, paste };
    enum IconSet { shiftLeftSet, shiftRightSet, copySet, pasteSet, randomSet, initSet };

    struct CommandSpec
    {
        const char* name;
        const char* tooltip;
        IconSet icon;
        int connectedEdges;
        float x, y;
        int tab;
        Operation operation;
        bool lengths, volumes, flag;   // flag: includingLength, toRight or wholePattern
        const char* message;
    };

    // Short aliases for the button edge flags and the tab constants, so each table row below fits
    // on two lines.
    constexpr int left = juce::Button::ConnectedOnLeft, right = juce::Button::ConnectedOnRight;
    constexpr int shift = MainEditorComponent::shiftTab, copy = MainEditorComponent::copyTab,
                  rand = MainEditorComponent::randomTab, init = MainEditorComponent::initTab;

    // Rows are turned into buttons in this order, and runPatternCommand, commandRowOf and
    // commandTabOf find a button's row by its position in commandButtons, so the two sequences
    // must stay in step. y picks the row: 0.211 volume, 0.266 all, 0.321 length. A lone button
    // sits centred under a pair: the pair spans 0.07425 to 0.10425 + 0.027 = 0.13124, centre
    // 0.10275, minus half the 0.027 width gives 0.08925.
    const CommandSpec commandSpecs[] = {
        { "SHIFT ALL LEFT", "SHIFT ALL LEFT: shift all VOLUME and LENGTH values one step LEFT", shiftLeftSet, right, 0.07425337f, 0.266f,
          shift, Operation::shift, true, true, false, "OK: shifted all step volume and length values one step left !" },
        { "SHIFT ALL RIGHT", "SHIFT ALL RIGHT: shift all VOLUME and LENGTH values one step RIGHT", shiftRightSet, left, 0.10425f, 0.266f,
          shift, Operation::shift, true, true, true, "OK: shifted all step volume and length values one step right !" },
        { "SHIFT VOLUME LEFT", "SHIFT VOLUME LEFT: shift all VOLUME values one step LEFT", shiftLeftSet, right, 0.13163337f, 0.211f,
          shift, Operation::shift, false, true, false, "OK: shifted all step volume values one step left !" },
        { "SHIFT VOLUME RIGHT", "SHIFT VOLUME RIGHT: shift all VOLUME values one step RIGHT", shiftRightSet, left, 0.16163f, 0.211f,
          shift, Operation::shift, false, true, true, "OK: shifted all step volume values one step right !" },
        { "SHIFT LENGTH LEFT", "SHIFT LENGTH LEFT: shift all LENGTH values one step LEFT", shiftLeftSet, right, 0.13163337f, 0.321f,
          shift, Operation::shift, true, false, false, "OK: shifted all step length values one step left !" },
        { "SHIFT LENGTH RIGHT", "SHIFT LENGTH RIGHT: shift all LENGTH values one step RIGHT", shiftRightSet, left, 0.16163f, 0.321f,
          shift, Operation::shift, true, false, true, "OK: shifted all step length values one step right !" },
        { "COPY PATTERN", "COPY PATTERN: copy current gate PATTERN into clipboard (incl PATTERN LENGTH & TRIPLET)", copySet, right,
          0.07425337f, 0.266f, copy, Operation::copy, true, true, true, "OK: copied current gate pattern into clipboard !" },
        { "PASTE PATTERN", "PASTE PATTERN: paste the whole gate PATTERN from clipboard (incl PATTERN LENGTH & TRIPLET)", pasteSet, left,
          0.10425f, 0.266f, copy, Operation::paste, true, true, true, "OK: pasted the whole gate pattern from clipboard !" },
        { "COPY VOLUME", "COPY VOLUME: copy all current STEP VOLUME values into clipboard", copySet, right, 0.13163337f, 0.211f,
          copy, Operation::copy, false, true, false, "OK: copied all step volume values into clipboard !" },
        { "PASTE VOLUME", "PASTE VOLUME: paste all current STEP VOLUME values from clipboard", pasteSet, left, 0.16163f, 0.211f,
          copy, Operation::paste, false, true, false, "OK: pasted all step volume values from clipboard !" },
        { "COPY LENGTH", "COPY LENGTH: copy all current STEP LENGTH values into clipboard", copySet, right, 0.13163337f, 0.321f,
          copy, Operation::copy, true, false, false, "OK: copied all step length values into clipboard !" },
        { "PASTE LENGTH", "PASTE LENGTH: paste all current STEP LENGTH values from clipboard", pasteSet, left, 0.16163f, 0.321f,
          copy, Operation::paste, true, false, false, "OK: pasted all step length values from clipboard !" },
        { "RANDOM ALL", "RANDOM ALL: create all random STEP VOLUME and LENGTH values in this pattern", randomSet, 0, 0.0892517f, 0.266f,
          rand, Operation::random, true, true, false, "OK: created a random pattern for all step volume and length values !" },
        { "RANDOM VOLUME", "RANDOM VOLUME: create random STEP VOLUME values in this pattern", randomSet, 0, 0.146632f, 0.211f,
          rand, Operation::random, false, true, false, "OK: created a random pattern for all step volume values !" },
        { "RANDOM LENGTH", "RANDOM LENGTH: create random STEP LENGTH values in this pattern", randomSet, 0, 0.146632f, 0.321f,
          rand, Operation::random, true, false, false, "OK: created a random pattern for all step length values !" },
        { "INIT ALL", "INIT ALL: initialize all STEP VOLUME and LENGTH values in this pattern", initSet, 0, 0.0892517f, 0.266f,
          init, Operation::init, true, true, true, "OK: initialized current gate pattern (incl pattern length) !" },
        { "INIT VOLUME", "INIT VOLUME: initialize all STEP VOLUME values in this pattern", initSet, 0, 0.146632f, 0.211f,
          init, Operation::init, false, true, false, "OK: initialized all step volume values !" },
        { "INIT LENGTH", "INIT LENGTH: initialize all STEP LENGTH values in this pattern", initSet, 0, 0.146632f, 0.321f,
          init, Operation::init, true, false, false, "OK: initialized all step length values !" },
    };
}

// Builds sixteen columns, each with a step button, a volume slider linked to that button, and a
// cursor LED. Each control is also registered in hideableControls so the screen can show or hide
// it as a group.
void MainEditorComponent::createStepRow()
{
    for (int s = 0; s < 16; ++s)
    {
        // Gives "01" for s = 0. The LEDs below are named from s itself, so their names run from
        // "00" to "15".
        const auto number = juce::String (s + 1).paddedLeft ('0', 2);
        auto button = std::make_unique<CrxStepSeqButton>();
        button->setName (number);
        button->setComponentID (number);
        button->setTooltip ("STEP LENGTH: NoStep, ShortStep, LongStep or StepLink (leftclick=cycle forward,right=backwards)");
        button->setTypeLedColour (palette::blue);
        button->setLinkIcon (linkIcon.get());
        button->addListener (this);
        button->stopOwnHoverTimer();   // the refresh tick follows the pointer for the whole screen
        hideableControls.add (button.get());
        addAndMakeVisible (*button);

        auto volume = std::make_unique<CrxStepVolumeSlider>();
        volume->setName (number);
        volume->setTooltip ("STEP VOLUME: this controls the VOLUME for that step");
        volume->setLinkedStepButton (button.get());
        volume->addListener (this);
        hideableControls.add (volume.get());
        addAndMakeVisible (*volume);

        auto led = std::make_unique<CrxStepCursorLed>();
        led->setName ("StepCursor-" + juce::String (s).paddedLeft ('0', 2));
        hideableControls.add (led.get());
        addAndMakeVisible (*led);

        // The arrays take ownership only after the raw pointers have been handed to the control
        // lists. Moving a unique_ptr leaves the object where it is, so those pointers stay valid.
        stepButtons[(size_t) s] = std::move (button);
        stepVolumes[(size_t) s] = std::move (volume);
        cursorLeds[(size_t) s] = std::move (led);
    }

    // Fills both rows of beat strips, four strips per row as layOutStepRow places them. Their own
    // timers are stopped because the screen's tick drives them through tick().
    for (auto* row : { &lowerStrips, &upperStrips })
        for (auto& strip : *row)
        {
            strip = std::make_unique<CrxSlimBeatCommandsButton>();
            strip->addChangeListener (this);
            strip->stopOwnTimers();
            hideableControls.add (strip.get());
            colourSchemeControls.add (strip.get());
            addAndMakeVisible (*strip);
        }
}

// Builds eight pattern buttons sharing radio group 1, so turning one on turns the others off.
void MainEditorComponent::createPatternSelectButtons()
{
    for (int i = 0; i < 8; ++i)
    {
        const auto letter = PluginParameterList::patternLetter (i);
        auto button = std::make_unique<juce::TextButton> (letter, "PATTERN-SELECT: switch to pattern " + letter);
        button->setName (letter);
        button->setClickingTogglesState (true);
        button->setRadioGroupId (1);
        button->setColour (juce::TextButton::buttonColourId, colourScheme.panel);
        button->setColour (juce::TextButton::buttonOnColourId, palette::blue);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::lightgrey);
        button->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
        button->addListener (this);
        hideableControls.add (button.get());
        colourSchemeControls.add (button.get());
        expertControls.add (button.get());
        addAndMakeVisible (*button);
        patternButtons[(size_t) i] = std::move (button);
    }
    // Pattern A starts selected; dontSendNotification keeps the listener from firing while the
    // screen is being built.
    patternButtons[0]->setToggleState (true, juce::dontSendNotification);
}

// The normal image serves both the normal and hover states, so only a press changes the picture.
// Every command button has the same 0.027 by 0.048 size. The group receives a non-owning pointer,
// while ownership goes back to the caller.
std::unique_ptr<juce::DrawableButton> MainEditorComponent::makeCommandButton (const juce::String& name, const juce::Drawable* normal,
                                                                              const juce::Drawable* down, const juce::String& tooltip,
                                                                              int connectedEdges, float x, float y,
                                                                              std::vector<juce::DrawableButton*>& group)
{
    auto button = std::make_unique<juce::DrawableButton> (name, juce::DrawableButton::ImageFitted);
    button->setImages (normal, normal, down);
    button->setEdgeIndent (0);
    button->setTooltip (tooltip);
    button->setConnectedEdges (connectedEdges);
    // Starting at normalOpacity matters because updateHoverStatus later moves each button between
    // the normal, faded and highlighted values.
    button->setAlpha (normalOpacity);
    group.push_back (button.get());
    addTextButton (*button, x, y, 0.02699662f, 0.048f, false, 5, false);
    return button;
}

void MainEditorComponent::createCommandTab()
{
    // This one colour is used for the background lines and for the recoloured icons, so the tab
    // contents match.
    tabDarkColour = palette::charcoal.darker (0.2f);

    tabBackground = std::make_unique<PatternCommandTabContentBackground>();
    tabBackground->setName ("Pattern Command Tab Background");
    tabBackground->setLineColour (tabDarkColour.withAlpha (normalOpacity));
    tabBackground->setHighlightColour (tabDarkColour.withAlpha (highlightedOpacity));
    tabBackground->setFadedColour (tabDarkColour.withAlpha (fadedOpacity));
    addAndMakeVisible (*tabBackground);
    hideableControls.add (tabBackground.get());
    expertControls.add (tabBackground.get());
    layout.addComponent (tabBackground.get(), 0.065f, 0.169f, 0.151f, 0.245f, 5, false);

    struct TabSpec { const char* caption; const char* tooltip; int edges; float y; };
    // The tabs are 0.049 high and 0.049 apart (0.1935, 0.2425 …), so they touch. Their connected
    // edges make the four of them read as one column.
    const TabSpec tabs[] = {
        { "SHIFT", "SHIFT: show all SHIFT pattern command buttons", juce::Button::ConnectedOnBottom, 0.1935f },
        { "COPY", "COPY: show all COPY pattern command buttons", juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom, 0.2425f },
        { "RAND", "RANDOM: show all RANDOM pattern command buttons", juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom, 0.2915f },
        { "INIT", "INIT: show all INIT pattern command buttons", juce::Button::ConnectedOnTop, 0.3405f },
    };
    // The tabs share radio group 2, so only one tab is down at a time.
    for (size_t t = 0; t < 4; ++t)
    {
        auto& button = makeTextButton (tabButtons[t], tabs[t].caption, tabs[t].tooltip);
        button.setName (juce::String ("TAB ") + tabs[t].caption);
        button.setRadioGroupId (2);
        button.setConnectedEdges (tabs[t].edges);
        addTextButton (button, 0.01f, tabs[t].y, 0.0469f, 0.049f, true, 5, false);
        expertControls.add (&button);
    }

    const juce::Colour pressed = juce::Colours::lightgrey;
    // The order of this list must match IconSet, because spec.icon indexes it directly.
    std::array<std::unique_ptr<juce::Drawable>, 2>* iconSets[] = { &shiftLeftIcons, &shiftRightIcons, &copyIcons,
                                                                    &pasteIcons, &randomIcons, &initIcons };
    for (auto* set : iconSets)
    {
        // Either icon may be missing, hence the null checks. Black parts become the tab colour
        // when normal and light grey when pressed. Once recoloured, the icons hold no black, so a
        // second pass would change nothing.
        if ((*set)[0] != nullptr) (*set)[0]->replaceColour (juce::Colours::black, tabDarkColour);
        if ((*set)[1] != nullptr) (*set)[1]->replaceColour (juce::Colours::black, pressed);
    }
    for (const auto& spec : commandSpecs)
    {
        auto& icons = *iconSets[spec.icon];
        // commandGroups is indexed by tab - 1, so every tab value in the table must be at least 1.
        auto button = makeCommandButton (spec.name, icons[0].get(), icons[1].get(), spec.tooltip, spec.connectedEdges, spec.x, spec.y,
                                         commandGroups[(size_t) spec.tab - 1]);
        expertControls.add (button.get());
        commandButtons.push_back (std::move (button));
    }
}

// Returns false for any button that is not a pattern command, so the caller can pass it on to
// other handlers. The flag field means something different for each operation, and random ignores
// it.
bool MainEditorComponent::runPatternCommand (juce::Button* button)
{
    for (size_t i = 0; i < commandButtons.size(); ++i)
    {
        if (commandButtons[i].get() != button)
            continue;
        const auto& c = commandSpecs[i];
        switch (c.operation)
        {
            case Operation::init:   processor.initPattern (c.lengths, c.volumes, c.flag); break;
            case Operation::random: processor.randomizePattern (c.lengths, c.volumes); break;
            case Operation::shift:  processor.shiftPattern (c.lengths, c.volumes, c.flag); break;
            case Operation::copy:   processor.copyPattern (c.lengths, c.volumes, c.flag); break;
            case Operation::paste:  processor.pastePattern (c.lengths, c.volumes, c.flag); break;
        }
        // Flashes the strips that match the values touched, then shows the row's message through
        // setStatusLasting.
        flashBeatStrips (c.lengths, c.volumes);
        setStatusLasting (c.message);
        return true;
    }
    return false;
}

// Maps a component to the background row it sits in. Example: "SHIFT LENGTH LEFT" has lengths set
// and volumes clear, so it gives lengthRow. Any component that is not a command button gives
// noRow.
int MainEditorComponent::commandRowOf (const juce::Component* c) const noexcept
{
    for (size_t i = 0; i < commandButtons.size(); ++i)
        if (commandButtons[i].get() == c)
        {
            const auto& spec = commandSpecs[i];
            if (spec.lengths && spec.volumes)
                return PatternCommandTabContentBackground::allRow;
            return spec.volumes ? PatternCommandTabContentBackground::volumeRow : PatternCommandTabContentBackground::lengthRow;
        }
    return PatternCommandTabContentBackground::noRow;
}

int MainEditorComponent::commandTabOf (const juce::Component* c) const noexcept
{
    for (size_t i = 0; i < commandButtons.size(); ++i)
        if (commandButtons[i].get() == c)
            return commandSpecs[i].tab;
    // The hover code compares this result with group index + 1, so 0 matches no group and every
    // command button goes back to normalOpacity.
    return 0;
}

void MainEditorComponent::flashBeatStrips (bool lengths, bool volumes)
{
    // Only the strips of beats inside the pattern flash, at most four. If patternLengthBeats is
    // zero or less, none flash. Upper strips stand for volumes and lower strips for lengths,
    // matching their places above the sliders and below the buttons.
    for (int j = 0; j < juce::jmin (4, patternLengthBeats); ++j)
    {
        if (volumes)
            upperStrips[(size_t) j]->flashNow();
        if (lengths)
            lowerStrips[(size_t) j]->flashNow();
    }
}

void MainEditorComponent::layOutStepRow()
{
    const bool triplet = flags.tripletView;
    const int stepsPerBeat = triplet ? 3 : 4;
    const float row = triplet ? 0.465f : 0.55f;
    const float beatFill = triplet ? 0.9f : 0.935f, stepFill = triplet ? 0.9f : 0.91f;
    const float beat = beatFill * 0.25f * row;
    const float step = beat / (float) stepsPerBeat * stepFill;
    const float beatPitch = (row - 4.0f * beat) / 3.0f + beat;
    const float left = 0.5f - 0.5f * row;
    // Whatever space the steps leave inside a beat is split evenly between its gaps. The last step
    // of each beat therefore ends exactly at the beat's right edge.
    const float stepPitch = (beat - (float) stepsPerBeat * step) / (float) (stepsPerBeat - 1) + step;

    for (int s = 0; s < 16; ++s)
    {
        // s % 4 is the step within the beat and s / 4 is the beat. Example: s = 5 gives 0.03311 +
        // 0.14048 + 0.225 ≈ 0.3986.
        const float x = (float) (s % 4) * stepPitch + (float) (s / 4) * beatPitch + left;
        // The column is stacked from top to bottom: volume slider (0.195–0.275), cursor LED
        // (0.275–0.305), then step button (0.305–0.385).
        stepButtons[(size_t) s]->setBoundsRelative (x, 0.305f, step, 0.08f);
        stepVolumes[(size_t) s]->setBoundsRelative (x, 0.195f, step, 0.08f);
        cursorLeds[(size_t) s]->setBoundsRelative (x, 0.275f, step, 0.03f);
    }
    for (int j = 0; j < 4; ++j)
    {
        // Each strip is exactly one beat wide. The lower row sits just under the step buttons and
        // the upper row just over the sliders.
        lowerStrips[(size_t) j]->setBoundsRelative ((float) j * beatPitch + left, 0.39f, beat, 0.035f);
        upperStrips[(size_t) j]->setBoundsRelative ((float) j * beatPitch + left, 0.155f, beat, 0.035f);
    }
}

} // namespace korvane
