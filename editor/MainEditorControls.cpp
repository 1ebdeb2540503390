// The main screen's construction: every control is created here in a fixed order, bound to its
// parameter, internal value or action, and put into its visibility and colouring groups.
#include "editor/MainEditorComponent.h"

#include "editor/KorvaneAudioProcessorEditor.h"
#include "editor/ProportionalLayout.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "widgets/CrxColourScheme.h"
#include "widgets/CrxIcons.h"
#include "widgets/CrxPalette.h"
#include "widgets/DisplayTypeface.h"

namespace korvane
{

namespace
{
    // One row per parameter knob: the parameter it is bound to, the tooltip it shows, and whether
    // createKnob also puts it into expertControls.
    struct KnobSpec
    {
        ParameterId parameter;
        const char* tooltip;
        // True for the lowpass, drive and echo knobs only; those join the same expert group as the
        // effect buttons.
        bool expert;
    };

    // In the order of MainEditorComponent::Knob.
    const KnobSpec knobSpecs[MainEditorComponent::numParameterKnobs] = {
        { ParameterId::inputGain, "INPUT GAIN: control the level of the INPUT signal of the plugin", false },
        { ParameterId::mix, "MIX: control the mix amount of the GATED signal", false },
        { ParameterId::outputGain, "OUTPUT GAIN: control the level of the OUTPUT signal", false },
        { ParameterId::attack, "ATTACK: control the ATTACK TIME of the gate envelope", false },
        { ParameterId::hold, "HOLD: control the HOLD TIME of the gate envelope", false },
        { ParameterId::decay, "DECAY: control the DECAY TIME of the gate envelope", false },
        { ParameterId::sustain, "SUSTAIN: control the SUSTAIN LEVEL of the gate envelope", false },
        { ParameterId::release, "RELEASE: control the RELEASE TIME of the gate envelope", false },
        { ParameterId::swing, "SWING: control the amount of SWING in timing for the whole gate pattern", false },
        { ParameterId::makeUpGain, "MAKE UP GAIN: control the additional gain of the GATED signal (ONLY THE GATED)", false },
        { ParameterId::timeOffset, "TIME OFFSET: control the TIME OFFSET (-/+) of the whole gate pattern", false },
        { ParameterId::shortStepLength, "SHORT STEP LENGTH: control the sustain length of a SHORT STEP", false },
        { ParameterId::longStepLength, "LONG STEP LENGTH: control the sustain length of a LONG STEP", false },
        { ParameterId::lowpassCutoff, "LOWPASS CUTOFF: control the CUTOFF FREQUENCY of the lowpass filter", true },
        { ParameterId::lowpassReso, "LOWPASS RESONANCE: control the RESONANCE of the lowpass filter", true },
        { ParameterId::driveInputGain, "DRIVE INPUT GAIN: control the INPUT GAIN of the DRIVE", true },
        { ParameterId::driveOutputGain, "DRIVE OUTPUT GAIN: control the OUTPUT GAIN of the DRIVE", true },
        { ParameterId::echoLevel, "ECHO LEVEL: control the LEVEL/VOLUME of the ECHO (DELAY FX)", true },
        { ParameterId::echoFeedback, "FEEDBACK: control the amount of FEEDBACK of the ECHO (DELAY FX)", true },
    };

    // Turns editing off. Callers that want an editable label call setEditable again afterwards, as
    // the preset-name and channel-name labels do.
    void styleLabel (juce::Label& label, const juce::String& tooltip, juce::Justification justification, juce::Colour text)
    {
        label.setTooltip (tooltip);
        label.setJustificationType (justification);
        label.setColour (juce::Label::textColourId, text);
        label.setEditable (false, false, false);
    }

    // These are TextEditor colour IDs set on the Label itself. JUCE's Label passes the ones it has
    // set on to the text editor it opens for editing, so the editing box is white with a black
    // outline.
    void styleNameEditorColours (juce::Label& label)
    {
        label.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
        label.setColour (juce::TextEditor::highlightColourId, palette::blue);
        label.setColour (juce::TextEditor::outlineColourId, juce::Colours::black);
        label.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::black);
    }
}

// All five references are taken from the processor and the editor and must outlive this component.
// The title joins name and version, e.g. name "N" and version "V" give "N vV".
MainEditorComponent::MainEditorComponent (KorvaneAudioProcessor& p, KorvaneAudioProcessorEditor& e)
    : processor (p), editor (e), parameters (p.getParameterList()), internalValues (p.getInternalValues()),
      layout (e.getLayout()),
      titleText (p.getIdentity().name + " v" + p.getIdentity().version)
{
    setName ("MainEditorComponent");
    // Tells JUCE that paint covers every pixel, so nothing behind is repainted first. paint must
    // therefore fill the whole bounds.
    setOpaque (true);
    // Also delivers every child's mouse events to this component's mouseDown, mouseDrag and
    // mouseUp. This is how a press on a step button or volume slider can start a stroke that
    // crosses other steps. The destructor removes the listener.
    addMouseListener (this, true);

    // The fonts live on the heap so their addresses stay fixed; createSecondaryScreens hands the
    // regular font's pointer to the save dialog and the info screen, so these must come first.
    regularFont = std::make_unique<juce::Font> (makeDisplayFont (DisplayFace::regular, 14.0f));
    italicFont = std::make_unique<juce::Font> (makeDisplayFont (DisplayFace::italic, 14.0f));
    // Icons must exist before any button is made, because the buttons keep raw pointers to these
    // drawables.
    createIcons();

    // The creation order matters. createMeters and createDisplays hand pointers to the processor.
    // buildParameterDispatch comes after every control exists. The keyboard pass and fullRefresh
    // come last.
    createHeaderControls();
    createButtons();
    createStepRow();
    createMeters();
    createKnobs();
    createIconButtons();
    createPatternSelectButtons();
    createMidiLight();
    createSecondaryScreens();
    createEchoTimeBox();
    createCommandTab();
    createDisplays();
    buildParameterDispatch();
    // Walks the children as they are now, so it has to run after every create call; a control
    // added later would still grab the keyboard on a click.
    leaveTheKeyboardToTextFields (*this);

    // Loads every control from the processor's current state once all controls and the parameter
    // dispatch exist.
    fullRefresh();
}

// Recursive, so it reaches controls nested inside children such as the save dialog and the info
// screen, not only direct children.
void MainEditorComponent::leaveTheKeyboardToTextFields (juce::Component& parent)
{
    // Buttons, knobs and the echo-time box would keep the keyboard after a click and take the
    // space bar and the arrow keys for themselves; in a host those keys belong to the host.
    // Only a text field being edited holds the keyboard (the SAVE dialog, the channel name, a
    // knob's value box), and the info screen while it is open, for Escape.
    for (auto* child : parent.getChildren())
    {
        // Labels and text editors fail all three casts, so they keep taking focus and can still be
        // typed into.
        if (dynamic_cast<juce::Button*> (child) != nullptr || dynamic_cast<juce::Slider*> (child) != nullptr
            || dynamic_cast<juce::ComboBox*> (child) != nullptr)
        {
            // Both calls are needed: one stops Tab-style focus from reaching the control, the
            // other stops a mouse click from giving it focus.
            child->setWantsKeyboardFocus (false);
            child->setMouseClickGrabsKeyboardFocus (false);
        }
        // Recurses into every child, including the ones just changed, since a button or slider may
        // hold subcomponents of its own.
        leaveTheKeyboardToTextFields (*child);
    }
}

MainEditorComponent::~MainEditorComponent()
{
    // Closes any popup menu that is still open before the component it reports to goes away.
    juce::PopupMenu::dismissAllActiveMenus();
    // After these return the audio thread no longer touches the displays.
    processor.setWaveDisplay (nullptr);
    processor.setInputMeter (nullptr);
    processor.setOutputMeter (nullptr);
    // Undoes the listener added in the constructor.
    removeMouseListener (this);
}

//==============================================================================
void MainEditorComponent::createIcons()
{
    signature = createIcon (CrxIcon::signature);
    mainLogo = createIcon (CrxIcon::wordmark);
    sideLogo = createIcon (CrxIcon::sideLogo);
    familyBadge = createIcon (CrxIcon::familyBadge);
    undoIcon = createIcon (CrxIcon::undo);
    redoIcon = createIcon (CrxIcon::redo);
    downArrowIcon = createIcon (CrxIcon::arrowDown);
    nextIcon = createIcon (CrxIcon::next);
    previousIcon = createIcon (CrxIcon::previous);
    linkIcon = createIcon (CrxIcon::linkArrow);
    playIcon = createIcon (CrxIcon::play);
    // The same play shape is made in two colours, blue for on and dark grey for off. The
    // indicators swap between these images instead of recolouring one drawable.
    playOnIcon = createIcon (CrxIcon::play, palette::blue);
    playOffIcon = createIcon (CrxIcon::play, juce::Colours::darkgrey);
    stopOnIcon = createIcon (CrxIcon::stop, palette::blue);
    stopOffIcon = createIcon (CrxIcon::stop, juce::Colours::darkgrey);
    autoRunOffIcon = createIcon (CrxIcon::autoRun, juce::Colours::darkgrey);
    // The disabled auto-run image is the off colour at half alpha, so a disabled auto-run light
    // reads fainter than a plain off one.
    autoRunDisabledIcon = createIcon (CrxIcon::autoRun, juce::Colours::darkgrey.withAlpha (0.5f));
    autoRunOnIcon = createIcon (CrxIcon::autoRun, palette::blue);
    // The command icons are recoloured per use when the buttons are made.
    const std::pair<std::array<std::unique_ptr<juce::Drawable>, 2>*, CrxIcon> sets[] = {
        { &shiftLeftIcons, CrxIcon::shiftLeft }, { &shiftRightIcons, CrxIcon::shiftRight },
        { &copyIcons, CrxIcon::copy }, { &pasteIcons, CrxIcon::paste },
        { &randomIcons, CrxIcon::random }, { &initIcons, CrxIcon::init } };
    // Each array gets two separate drawables from the same icon, one for the normal state and one
    // for the down state, so that each can be recoloured on its own.
    for (auto& [set, icon] : sets)
        for (auto& drawable : *set)
            drawable = createIcon (icon);
}

void MainEditorComponent::createHeaderControls()
{
    // ImageOnButtonBackground draws the arrow over the button's own background, whose colour is
    // set from buttonColourId just below.
    settingsButton = std::make_unique<juce::DrawableButton> ("SettingsPopupButton", juce::DrawableButton::ImageOnButtonBackground);
    settingsButton->setImages (downArrowIcon.get());
    settingsButton->setEdgeIndent (3);
    settingsButton->setTooltip ("click to open the popup menu !");
    settingsButton->setColour (juce::TextButton::buttonColourId, palette::charcoal.brighter (0.3f));
    settingsButton->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    settingsButton->addListener (this);
    // Unlike most controls, the settings button joins neither hideableControls nor
    // colourSchemeControls.
    addAndMakeVisible (*settingsButton);

    presetNameLabel = std::make_unique<CrxPresetNameLabel> ("Preset Name Label", "insert your preset name here", 39,
                                                            KorvaneAudioProcessor::getAllowedPresetNameCharacters());
    styleLabel (*presetNameLabel, "PRESET NAME: name of the current preset, double-click to edit",
                juce::Justification::centred, juce::Colours::darkgrey);
    styleNameEditorColours (*presetNameLabel);
    // JUCE arguments are: no edit on single click, edit on double click, and losing focus discards
    // the typed text instead of committing it.
    presetNameLabel->setEditable (false, true, true);
    // dontSendNotification keeps labelTextChanged from firing while the screen is still being
    // built.
    presetNameLabel->setText (processor.getCurrentPresetName(), juce::dontSendNotification);
    presetNameLabel->addListener (this);
    addAndMakeVisible (*presetNameLabel);
    hideableControls.add (presetNameLabel.get());

    channelNameLabel = std::make_unique<juce::Label> ("Channel Name Label", juce::String());
    styleLabel (*channelNameLabel, "CHANNEL NAME: this can be used to set a name for this plugin channel",
                juce::Justification::centred, juce::Colours::black);
    styleNameEditorColours (*channelNameLabel);
    // The channel name opens for editing on a single click, and losing focus keeps what was typed
    // (third argument false).
    channelNameLabel->setEditable (true, false, false);
    channelNameLabel->addListener (this);
    addAndMakeVisible (*channelNameLabel);

    // The title stays until the first message, or as long as a message would.
    statusLine.setText (titleText, juce::dontSendNotification);
    // Stamps the time the title was shown, so the status expiry measures its lifetime from
    // construction like any other message.
    statusTime = juce::Time::getCurrentTime().toMilliseconds();
    statusLine.setJustificationType (juce::Justification::bottomLeft);
    statusLine.setColour (juce::Label::textColourId, juce::Colours::black);
    statusLine.setEditable (false, false, false);
    // Text that does not fit is squeezed to as little as 70% of its width before JUCE shortens it
    // with an ellipsis.
    statusLine.setMinimumHorizontalScale (0.7f);
    addAndMakeVisible (statusLine);

    // A small helper that creates a label into the given pointer, styles it as read-only and adds
    // it as a visible child. It does not place the label.
    auto makeLabel = [this] (std::unique_ptr<juce::Label>& label, const char* name, const char* text, const char* tooltip,
                             juce::Justification justification, juce::Colour colour)
    {
        label = std::make_unique<juce::Label> (name, text);
        styleLabel (*label, tooltip, justification, colour);
        addAndMakeVisible (*label);
    };
    const auto grey = juce::Colours::darkgrey;
    // The starting texts only show the format of each readout until the refresh tick writes real
    // values.
    makeLabel (positionLabel, "Position Label", "001.1.000",
               "POSITION LABEL: this shows the current POSITION in bars.beats.ppq", juce::Justification::centredLeft, grey);
    makeLabel (timeLabel, "Time Label", "00:00:00", "TIME LABEL: this shows the current TIME in min:sec",
               juce::Justification::centredLeft, grey);
    makeLabel (bpmLabel, "BPM Label", "000.00 BPM", "BPM LABEL: this shows the current TEMPO in BPM",
               juce::Justification::centredRight, grey);
    // Both changed-entity labels start empty; they show the name and value of a control when it is
    // changed.
    makeLabel (changedNameLabel, "Changed Entity Name Label", "", "", juce::Justification::centred, juce::Colours::white);
    makeLabel (changedValueLabel, "Changed Entity Value Label", "", "", juce::Justification::centred, juce::Colours::white);
    makeLabel (patternLengthLabel, "Pattern Length Label", "0", "", juce::Justification::centred, grey);

    // Only these three labels are registered with the proportional layout here; the position, time
    // and pattern-length labels are placed elsewhere.
    layout.addComponent (bpmLabel.get(), 0.57f, 0.767f, 0.1f, 0.05f, 5, false);
    layout.addComponent (changedNameLabel.get(), 0.4f, 0.859f, 0.2f, 0.04f, 5, false);
    layout.addComponent (changedValueLabel.get(), 0.45f, 0.767f, 0.1f, 0.05f, 5, false);
    // Only the changed-entity labels and the pattern-length label join hideableControls. The
    // preset name joined above; the position, time, BPM and channel-name labels stay out.
    hideableControls.addArray ({ changedNameLabel.get(), changedValueLabel.get(), patternLengthLabel.get() });
}

// Creates the button into the caller's pointer and returns a reference, so a call can feed
// straight into addTextButton. The button's name is its caption, which is what findControl
// matches.
juce::TextButton& MainEditorComponent::makeTextButton (std::unique_ptr<juce::TextButton>& button, const juce::String& caption,
                                                       const juce::String& tooltip)
{
    button = std::make_unique<juce::TextButton> (caption, tooltip);
    button->setName (caption);
    button->setColour (juce::TextButton::textColourOffId, juce::Colours::lightgrey);
    button->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    return *button;
}

// Setup shared by text buttons, icon buttons and indicator lights: make visible, set colours and
// toggle behaviour, join both groups, listen, and register with the layout.
void MainEditorComponent::addTextButton (juce::Button& button, float x, float y, float w, float h, bool clickingTogglesState,
                                         int anchors, bool scaled)
{
    addAndMakeVisible (button);
    button.setClickingTogglesState (clickingTogglesState);
    button.setColour (juce::TextButton::buttonColourId, colourScheme.panel);
    button.setColour (juce::TextButton::buttonOnColourId, palette::blue);
    // backgroundOnColourId is a DrawableButton colour; a TextButton ignores it, so the call only
    // matters for the icon buttons passed in here.
    button.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    // Every button starts in both groups; callers take the ones that must stay out of
    // hideableControls back out with removeFromHideable.
    hideableControls.add (&button);
    colourSchemeControls.add (&button);
    button.addListener (this);
    layout.addComponent (&button, x, y, w, h, anchors, scaled);
}

void MainEditorComponent::removeFromHideable (juce::Component& c)
{
    // Removes every occurrence; does nothing if the component was never added.
    hideableControls.removeAllInstancesOf (&c);
}

void MainEditorComponent::createButtons()
{
    addTextButton (makeTextButton (expertButton, "EXPERT MODE", "EXPERT MODE: show/hide all EXPERT options"),
                   0.009f, 0.097f, 0.128f, 0.0455f, true, 5, false);
    addTextButton (makeTextButton (globalFxOffButton, "GLOBAL FX OFF",
                                   "GLOBAL FX OFF: de-activate ALL FX (Filter,Drive,Echo) temporarily for ALL PRESETS & PATTERNS"),
                   0.863f, 0.097f, 0.126f, 0.0455f, true, 5, false);
    // SAVE is half the height of the other header buttons (0.02275 against 0.0455) and is the only
    // one of the three that scales.
    addTextButton (makeTextButton (saveButton, "SAVE", "SAVE: click to save the current preset as USER preset"),
                   0.15f, 0.097f, 0.055f, 0.02275f, false, 5, true);

    // One row per effect switch. All four share the same height and toggle behaviour and differ
    // only in caption, tooltip and position.
    struct EffectButton { std::unique_ptr<juce::TextButton>* button; const char* caption; const char* tooltip; float x, y, w; };
    const EffectButton effects[] = {
        { &lowpassButton, "LOWPASS", "LOWPASS FILTER ACTIVE: turn the LOWPASS FILTER on/off", 0.324f, 0.445f, 0.059f },
        { &driveButton, "DRIVE", "DRIVE ACTIVE: turn the DRIVE (DISTORTION) on/off", 0.395f, 0.445f, 0.059f },
        { &echoButton, "ECHO / DELAY", "ECHO/DELAY ACTIVE: turn the ECHO/DELAY on/off", 0.546f, 0.445f, 0.13f },
        { &pingPongButton, "PINGPONG", "PING PONG: turn the PING PING mode in ECHO/DELAY on/off", 0.601f, 0.66475f, 0.0708f },
    };
    for (const auto& e : effects)
    {
        addTextButton (makeTextButton (*e.button, e.caption, e.tooltip), e.x, e.y, e.w, 0.0455f, true, 5, false);
        // The effect switches also join expertControls, the same group as the effect knobs and the
        // echo-time box.
        expertControls.add (e.button->get());
    }

    addTextButton (makeTextButton (muteAllButton, "MUTE ALL", "MUTE ALL: mute the input signal"),
                   0.01f, 0.855f, 0.09f, 0.03f, true, 5, true);
    addTextButton (makeTextButton (bypassButton, "BYPASS", "BYPASS: bypass the whole plugin"),
                   0.111f, 0.855f, 0.09f, 0.03f, true, 6, true);
    // MUTE ALL and BYPASS are added through addTextButton and then taken straight back out of
    // hideableControls, though they stay in colourSchemeControls.
    removeFromHideable (*muteAllButton);
    removeFromHideable (*bypassButton);

    // TRIPLET and the pattern-length buttons are set up like the others but placed by resized().
    auto patternButton = [this] (std::unique_ptr<juce::TextButton>& button, const char* caption, const char* tooltip, bool toggle)
    {
        auto& b = makeTextButton (button, caption, tooltip);
        addAndMakeVisible (b);
        b.setClickingTogglesState (toggle);
        b.setColour (juce::TextButton::buttonColourId, colourScheme.panel);
        b.setColour (juce::TextButton::buttonOnColourId, palette::blue);
        b.addListener (this);
        hideableControls.add (&b);
        colourSchemeControls.add (&b);
    };
    patternButton (tripletButton, "TRIPLET", "TRIPLET: turn 'TRIPLET MODE' for current pattern ON/OFF", true);
    patternButton (lengthMinusButton, "-", "PATTERN LENGTH (-): click to shorten the pattern length", false);
    patternButton (lengthPlusButton, "+", "PATTERN LENGTH (+): click to extend the pattern length", false);
    // Renamed after makeTextButton named them "-" and "+", so findControl finds them as "PATTERN
    // LENGTH -" and "PATTERN LENGTH +". Their captions still show "-" and "+".
    lengthMinusButton->setName ("PATTERN LENGTH -");
    lengthPlusButton->setName ("PATTERN LENGTH +");
}

void MainEditorComponent::createMeters()
{
    inputMeter = std::make_unique<CrxVerticalStereoVuMeter>();
    outputMeter = std::make_unique<CrxVerticalStereoVuMeter>();
    inputMeter->setName ("Input Meter");
    outputMeter->setName ("Output Meter");
    inputMeter->setClipColour (palette::orange);
    outputMeter->setClipColour (palette::orange);
    inputMeter->setTooltip ("INPUT VU METER: this show the level of the INPUT SIGNAL (click to reset)");
    outputMeter->setTooltip ("OUTPUT VU METER: this show the level of the OUTPUT SIGNAL (click to reset)");
    addAndMakeVisible (*inputMeter);
    addAndMakeVisible (*outputMeter);
    // The processor receives raw pointers to the meters; the destructor clears them before the
    // unique_ptr members delete the meters.
    processor.setInputMeter (inputMeter.get());
    processor.setOutputMeter (outputMeter.get());
}

// With a null parameter the knob gets no name, no double-click default and no starting value. The
// caller must supply these, as createKnobs does for the display knobs.
std::unique_ptr<CrxRotarySlider> MainEditorComponent::createKnob (const PluginParameter* entry, const juce::String& tooltip,
                                                                  bool isExpert)
{
    auto knob = std::make_unique<CrxRotarySlider> (entry);
    if (entry != nullptr)
        knob->setName (entry->getName());
    if (entry != nullptr)
        knob->setDoubleClickReturnValue (true, entry->getDefaultValue());
    knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // Parameter knobs work in the normalised 0..1 range at a resolution of 0.0001; the display
    // knobs replace this range afterwards.
    knob->setRange (0.0, 1.0, 0.0001);
    knob->setTooltip (tooltip);
    if (entry != nullptr)
        knob->setValue (entry->getValue(), juce::dontSendNotification);
    knob->setColour (juce::Slider::textBoxHighlightColourId, palette::blue);
    knob->addListener (this);
    hideableControls.add (knob.get());
    colourSchemeControls.add (knob.get());
    if (isExpert)
        expertControls.add (knob.get());
    addAndMakeVisible (*knob);
    return knob;
}

void MainEditorComponent::createKnobs()
{
    // Index k runs over knobSpecs and the Knob enum together, so knobs[k] is bound to
    // knobSpecs[k].parameter; ParameterTable turns the id into the parameter list's index.
    for (int k = 0; k < numParameterKnobs; ++k)
        knobs[(size_t) k] = createKnob (parameters.get (ParameterTable::indexOf (knobSpecs[k].parameter)),
                                        knobSpecs[k].tooltip, knobSpecs[k].expert);
    // The input and output gain knobs stay out of hideableControls, like MUTE ALL, BYPASS, UNDO
    // and REDO.
    removeFromHideable (*knobs[inputGainKnob]);
    removeFromHideable (*knobs[outputGainKnob]);

    // The three wave-display knobs are bound to no parameter; each row gives its range minimum
    // (the maximum is always 1), its step interval and its starting and double-click value.
    struct DisplayKnob { Knob knob; const char* name; const char* tooltip; double minimum, interval, initial; };
    const DisplayKnob displayKnobs[] = {
        { zoomKnob, "Zoom", "ZOOM: control the vertical zoom of the WaveDisplay", -1.0, 0.0, 0.0 },
        { cursorTailKnob, "Cursor Tail", "CURSOR TAIL BRIGHTNESS: control the brightness of the cursor tail in WaveDisplay", 0.0, 0.0001, 0.5 },
        { rhythmicLinesKnob, "Rhythmic Lines",
          "RHYTHMIC LINES BRIGHTNESS: control the brightness of the vertical rhythmic lines in WaveDisplay", 0.0, 0.0001, 0.5 },
    };
    for (const auto& d : displayKnobs)
    {
        // Passing true puts all three display knobs into expertControls as well.
        auto knob = createKnob (nullptr, d.tooltip, true);
        knob->setName (d.name);
        knob->setRange (d.minimum, 1.0, d.interval);
        knob->setDoubleClickReturnValue (true, d.initial);
        knob->setValue (d.initial, juce::dontSendNotification);
        // Stored by enum value, so the display knobs fill the slots after numParameterKnobs, from
        // zoomKnob to rhythmicLinesKnob.
        knobs[(size_t) d.knob] = std::move (knob);
    }
}

void MainEditorComponent::createIconButtons()
{
    auto iconButton = [this] (std::unique_ptr<juce::DrawableButton>& button, const char* name, const juce::Drawable* image,
                              const char* tooltip, float x, float y, float w, float h, bool toggle, bool scaled)
    {
        button = std::make_unique<juce::DrawableButton> (name, juce::DrawableButton::ImageOnButtonBackground);
        button->setImages (image);
        button->setTooltip (tooltip);
        // Icon buttons go through addTextButton too, so they get the same colours, groups,
        // listener and layout registration as the text buttons.
        addTextButton (*button, x, y, w, h, toggle, 5, scaled);
    };
    iconButton (undoButton, "UNDO", undoIcon.get(), "UNDO: take back the latest parameter change", 0.662f, 0.017f, 0.028f, 0.028f, false, true);
    iconButton (redoButton, "REDO", redoIcon.get(), "REDO: take back the latest UNDO command", 0.697f, 0.017f, 0.028f, 0.028f, false, true);
    iconButton (nextButton, "NEXT", nextIcon.get(), "NEXT PRESET: load the next preset", 0.797f, 0.097f, 0.045f, 0.02275f, false, true);
    iconButton (prevButton, "PREV", previousIcon.get(), "PREV PRESET: load the previous preset", 0.742f, 0.097f, 0.045f, 0.02275f, false, true);
    // RUN is the only icon button that toggles on click and is not scaled.
    iconButton (runButton, "RUN", playIcon.get(), "RUN: manually switch between RUN-/STOP-STATE", 0.4705f, 0.491f, 0.059f, 0.0455f, true, false);
    // UNDO and REDO are taken back out of hideableControls after being added.
    removeFromHideable (*undoButton);
    removeFromHideable (*redoButton);

    auto indicator = [this] (std::unique_ptr<juce::DrawableButton>& button, const char* name, const juce::Drawable* off,
                             const juce::Drawable* disabled, const juce::Drawable* on, const juce::Drawable* disabledOn,
                             const char* tooltip, float x, float y, float w, float h)
    {
        button = std::make_unique<juce::DrawableButton> (name, juce::DrawableButton::ImageFitted);
        // JUCE's argument order is normal, over, down, disabled, normalOn, overOn, downOn,
        // disabledOn. So the light shows the on image when its toggle state is set and the
        // disabled images when it is disabled.
        button->setImages (off, nullptr, nullptr, disabled, on, nullptr, nullptr, disabledOn);
        button->setTooltip (tooltip);
        // clickingTogglesState is false, so a light changes only when code sets its toggle state.
        addTextButton (*button, x, y, w, h, false, 5, false);
    };
    // The disabled images repeat the off and on icons. A disabled run light still turns blue when
    // its toggle state is set and grey when it is cleared.
    indicator (runIndicator, "RUN-INDICATOR", playOffIcon.get(), playOffIcon.get(), playOnIcon.get(), playOnIcon.get(),
               "RUN-INDICATOR: this shows the current RUN-/STOP-STATE", 0.628f, 0.812f, 0.02f, 0.043f);
    indicator (stopIndicator, "STOP-INDICATOR", stopOffIcon.get(), stopOffIcon.get(), stopOnIcon.get(), stopOnIcon.get(),
               "STOP-INDICATOR: this shows the current RUN-/STOP-STATE", 0.652f, 0.812f, 0.02f, 0.043f);
    // The auto-run light has no disabled-on image, while its disabled-off image is the faint grey
    // one.
    indicator (autoRunIndicator, "AUTORUN-INDICATOR", autoRunOffIcon.get(), autoRunDisabledIcon.get(), autoRunOnIcon.get(), nullptr,
               "AUTORUN-INDICATOR: this shows current AUTORUN-STATE,if gate runs automatically in StopMode",
               0.627f, 0.853f, 0.0454545f, 0.05f);
    // Display only: the run and stop lights never react, the auto-run light only to a right-click.
    runIndicator->setEnabled (false);
    // Disabling keeps both lights from reacting to clicks; as traced above, they still show their
    // on and off images.
    stopIndicator->setEnabled (false);
}

void MainEditorComponent::createSecondaryScreens()
{
    // Both screens take this component as their host and the regular font by pointer. They are
    // added as children at once and hidden until showSaveDialog or openInfoScreen.
    saveDialog = std::make_unique<ManagePresetsComponent> (processor, *this, regularFont.get());
    saveDialog->setName ("Save Preset Dialog");
    addAndMakeVisible (*saveDialog);
    saveDialog->setVisible (false);

    infoScreen = std::make_unique<InfoComponent> (processor, *this, regularFont.get());
    infoScreen->setName ("Info Screen");
    addAndMakeVisible (*infoScreen);
    infoScreen->setVisible (false);
}

void MainEditorComponent::createEchoTimeBox()
{
    echoTimeBox = std::make_unique<juce::ComboBox> ("Echo Time");
    // Item IDs are the row plus one, because JUCE reserves ID 0 for "nothing selected". Row r of
    // echoTimes is therefore ID r + 1.
    for (int row = 0; row < numEchoTimes; ++row)
        echoTimeBox->addItem (echoTimes[row].text, row + 1);
    echoTimeBox->setEditableText (false);
    // ID 3 selects echoTimes[2]. dontSendNotification keeps comboBoxChanged from firing during
    // construction.
    echoTimeBox->setSelectedId (3, juce::dontSendNotification);
    echoTimeBox->setJustificationType (juce::Justification::centred);
    echoTimeBox->addListener (this);
    hideableControls.add (echoTimeBox.get());
    colourSchemeControls.add (echoTimeBox.get());
    // The echo-time box is in all three groups: hideable, colour scheme and expert.
    expertControls.add (echoTimeBox.get());
    addAndMakeVisible (*echoTimeBox);
}

void MainEditorComponent::createDisplays()
{
    envelopeDisplay = std::make_unique<CrxEnvAHDSRComponent>();
    envelopeDisplay->setName ("Envelope Display");
    envelopeDisplay->setTooltip ("ENVELOPE: this shows the ENVELOPE of the gate");
    waveDisplay = std::make_unique<CrxSyncedWaveDisplayComponent>();
    waveDisplay->setName ("Wave Display");
    waveDisplay->setTooltip ("WAVEDISPLAY: this shows the OUTPUT signal as waveform");
    // the words it shows in the bypass and mute-all views
    envelopeDisplay->setStatusFont (&editor.getCrxLookAndFeel().getDisplayFont());
    addAndMakeVisible (*envelopeDisplay);
    addAndMakeVisible (*waveDisplay);
    // From here the processor holds a raw pointer to the wave display; the destructor clears it
    // first.
    processor.setWaveDisplay (waveDisplay.get());
}

// Searches only the direct children, in child order, and returns the first whose name matches
// exactly. Controls nested inside the save dialog or the info screen are not found, and nullptr
// means no match.
juce::Component* MainEditorComponent::findControl (const juce::String& name) const
{
    for (auto* child : getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

} // namespace korvane
