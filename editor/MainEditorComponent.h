#pragma once

#include "editor/FolderOpener.h"
#include "editor/InfoComponent.h"
#include "editor/ManagePresetsComponent.h"
#include "processor/ParameterTable.h"
#include "widgets/CrxColourScheme.h"
#include "widgets/CrxEnvAHDSRComponent.h"
#include "widgets/CrxPresetNameLabel.h"
#include "widgets/CrxRotarySlider.h"
#include "widgets/CrxSlimBeatCommandsButton.h"
#include "widgets/CrxStepCursorLed.h"
#include "widgets/MidiActivityLight.h"
#include "widgets/CrxStepSeqButton.h"
#include "widgets/CrxStepVolumeSlider.h"
#include "widgets/CrxSyncedWaveDisplayComponent.h"
#include "widgets/CrxVerticalStereoVuMeter.h"
#include "widgets/DisplayRefreshClock.h"
#include "widgets/PatternCommandTabContentBackground.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace korvane
{

class KorvaneAudioProcessor;
class KorvaneAudioProcessorEditor;
class ProportionalLayout;
class InternalValueStore;
class PluginParameter;
class PluginParameterList;

// The main screen of the editor: every control of the plug-in, bound to its parameter,
// internal value or action, placed in proportions of the window. It owns the save dialog and
// the info screen, listens to all its controls, follows the processor through a 70 ms tick
// (taken with the screen's refreshes while the screen is shown) and shows messages in the
// status line at the bottom.
//
// The members are spread over several files by concern: construction (MainEditorControls,
// MainEditorPatternSection), layout, event handling, what each parameter drives
// (MainEditorDispatch), the refresh tick, the view states, the settings menus and the painting.
class MainEditorComponent : public juce::Component,
                            public juce::Slider::Listener,
                            public juce::Button::Listener,
                            public juce::Label::Listener,
                            public juce::ComboBox::Listener,
                            public juce::ChangeListener,
                            public InfoScreenHost,
                            public SaveDialogHost
{
public:
    MainEditorComponent (KorvaneAudioProcessor&, KorvaneAudioProcessorEditor&);
    ~MainEditorComponent() override;

    //==================================================================== the knobs
    enum Knob
    {
        inputGainKnob, mixKnob, outputGainKnob, attackKnob, holdKnob, decayKnob, sustainKnob, releaseKnob,
        swingKnob, makeUpGainKnob, timeOffsetKnob, shortStepKnob, longStepKnob,
        cutoffKnob, resonanceKnob, driveInputKnob, driveOutputKnob, echoLevelKnob, echoFeedbackKnob,
        zoomKnob, cursorTailKnob, rhythmicLinesKnob, numKnobs
    };
    static constexpr int numParameterKnobs = zoomKnob;
    enum CommandTab { shiftTab = 1, copyTab = 2, randomTab = 3, initTab = 4 };

    //==================================================================== view states
    void updateVisibility();
    void setExpertMode (bool on);
    void setBypassView (bool on);
    void setMuteAllView (bool on);
    void setTripletView (bool on);
    void showEchoTime();
    void setGlobalFxOff (bool on);
    void setLowpassActive (bool on);
    void setDriveActive (bool on);
    void setEchoActive (bool on);
    void showPatternLength (int beats);
    void setPatternCommandTab (int tab);
    void showPatternCommandTab();
    void setChannelName (const juce::String& name);
    void showSaveDialog();
    void openInfoScreen();
    void closeInfoScreen() override;
    void resizeStarted();
    void resizeEnded();
    void updateUndoRedoButtons();
    // Gives the controls the colours of the editor's colour scheme.
    void applyColourScheme();

    //==================================================================== refresh
    // Loads every control from the processor: after construction, preset changes, undo, redo.
    void fullRefresh();
    void applyParameterToControl (int index, float value);
    void applyInternalValue (int index);
    // One tick of the 70 ms refresh.
    void refreshTick() { timerCallback(); }

    //==================================================================== status line
    void setStatusTransient (const juce::String& text);
    // A message that the pointer does not replace, for three seconds or as long as given.
    void setStatusLasting (const juce::String& text, int milliseconds = 3000);
    juce::String getStatusText() const { return statusLine.getText(); }
    bool isStatusLocked() const noexcept { return statusLocked; }

    //==================================================================== menus and actions
    void showSettingsMenu();
    void showAutoRunMenu();
    juce::PopupMenu buildSettingsMenu();
    juce::PopupMenu buildAutoRunMenu() const;
    // Korvane MIDI's settings: the settings menu's "MIDI Pattern Keys", and a click on the MIDI
    // light. A result that is none of its items is left to the caller (false).
    juce::PopupMenu buildMidiMenu() const;
    void showMidiMenu();
    bool handleMidiMenuResult (int result);
    // The ticked transport switches of the settings menu (auto-run and its neighbours).
    void addTransportItems (juce::PopupMenu&);
    void handleMenuResult (int result);
    bool isPopupMenuOpen() const noexcept { return flags.popupMenuOpen; }
    void restoreDefaultSize() override;
    void openWebSite() override;
    void toggleAutoRunInStopMode();
    // What the header's UNDO and REDO arrows do (and, in the Standalone, Ctrl+Z and Ctrl+Y).
    void undoEdit();
    void redoEdit();

    // Save dialog results.
    void saveDialogConfirmed() override;
    void saveDialogCancelled() override;

    //==================================================================== component
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    // Strokes across the step row: see MainEditorStrokes.cpp.
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

    // Listener callbacks
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void labelTextChanged (juce::Label*) override;
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    //==================================================================== access (tools, tests)
    CrxSyncedWaveDisplayComponent& getWaveDisplay() noexcept { return *waveDisplay; }
    CrxEnvAHDSRComponent& getEnvelopeDisplay() noexcept { return *envelopeDisplay; }
    CrxVerticalStereoVuMeter& getInputMeter() noexcept { return *inputMeter; }
    CrxVerticalStereoVuMeter& getOutputMeter() noexcept { return *outputMeter; }
    const juce::Label& getStatusLine() const noexcept { return statusLine; }
    CrxRotarySlider& getKnob (Knob k) noexcept { return *knobs[(size_t) k]; }
    CrxStepSeqButton& getStepButton (int s) noexcept { return *stepButtons[(size_t) s]; }
    CrxStepVolumeSlider& getStepVolumeSlider (int s) noexcept { return *stepVolumes[(size_t) s]; }
    CrxStepCursorLed& getCursorLed (int s) noexcept { return *cursorLeds[(size_t) s]; }
    CrxSlimBeatCommandsButton& getBeatStrip (int beat, bool lengthsRow) noexcept
    {
        return lengthsRow ? *lowerStrips[(size_t) beat] : *upperStrips[(size_t) beat];
    }
    juce::TextButton& getPatternButton (int i) noexcept { return *patternButtons[(size_t) i]; }
    juce::ComboBox& getEchoTimeBox() noexcept { return *echoTimeBox; }
    CrxPresetNameLabel& getPresetNameLabel() noexcept { return *presetNameLabel; }
    juce::Label& getChannelNameLabel() noexcept { return *channelNameLabel; }
    ManagePresetsComponent& getSaveDialog() noexcept { return *saveDialog; }
    InfoComponent& getInfoScreen() noexcept { return *infoScreen; }
    PatternCommandTabContentBackground& getTabBackground() noexcept { return *tabBackground; }
    // A control by its component name ("BYPASS", "SHIFT ALL LEFT", "Time Label", ...).
    juce::Component* findControl (const juce::String& name) const;
    juce::Rectangle<int> getLogoArea() const noexcept { return logoArea; }
    const juce::String& getTitleText() const noexcept { return titleText; }
    const juce::Font& getRegularFont() const noexcept { return *regularFont; }

    struct Flags
    {
        bool isInitialised = false, inputIsMono = false, isResizing = false, expertMode = false,
             bypassActive = false, muteAllActive = false, tripletView = false, globalFxOff = false,
             lowpassActive = false, driveActive = false, echoActive = false, saveDialogShown = false,
             infoScreenShown = false, popupMenuOpen = false, hasChannelName = false, sliderDragActive = false;
    };
    const Flags& getFlags() const noexcept { return flags; }
    bool isResizing() const noexcept { return flags.isResizing; }
    bool getAutoRun() const noexcept { return autoRun; }
    int getPatternCommandTab() const noexcept { return patternCommandTab; }
    int getPatternLengthBeats() const noexcept { return patternLengthBeats; }

    // "Reveal User Presets Folder": the folder in the file manager, or where it is.
    void revealPresetsFolder();
    // A path as the user reads it: the home folder as "~".
    static juce::String pathForReading (const juce::File& f);

private:
    // A press on a step button or a step-volume slider and the drag that follows it.
    struct StepStroke
    {
        enum class Row { none, lengths, volumes };
        Row row = Row::none;
        int origin = -1;       // the step pressed
        int last = -1;         // the step painted last
        int paintType = -1;    // the type the first step took, painted on the others
        bool painting = false; // the stroke has left the first step
    };
    StepStroke stroke;
    void beginStroke (const juce::MouseEvent&);
    // The step (0..15) whose button (or volume slider) is under the point, among those that
    // show and are within the pattern's length; -1 for none.
    int strokeStepAt (juce::Point<int> inMain, bool volumes) const;
    void paintStepType (int step);
    void paintStepVolume (int step, juce::Point<int> inMain);
    static void leaveTheKeyboardToTextFields (juce::Component& parent);
    //==================================================================== construction
    void createIcons();
    void createHeaderControls();
    void createButtons();
    void createStepRow();
    void createMeters();
    void createKnobs();
    void createIconButtons();
    void createPatternSelectButtons();
    // Korvane MIDI: the MIDI light under the pattern buttons.
    void createMidiLight();
    void updateMidiLight();
    void createSecondaryScreens();
    void createEchoTimeBox();
    void createCommandTab();
    void createDisplays();
    void buildParameterDispatch();

    juce::TextButton& makeTextButton (std::unique_ptr<juce::TextButton>&, const juce::String& caption,
                                      const juce::String& tooltip);
    void addTextButton (juce::Button&, float x, float y, float w, float h, bool clickingTogglesState,
                        int anchors, bool scaled);
    // A knob bound to `parameter`, or to none (the wave display's knobs).
    std::unique_ptr<CrxRotarySlider> createKnob (const PluginParameter* parameter, const juce::String& tooltip, bool isExpert);
    std::unique_ptr<juce::DrawableButton> makeCommandButton (const juce::String& name, const juce::Drawable* normal,
                                                             const juce::Drawable* down, const juce::String& tooltip,
                                                             int connectedEdges, float x, float y,
                                                             std::vector<juce::DrawableButton*>& group);
    void removeFromHideable (juce::Component&);

    //==================================================================== events
    void setParameter (int index, float value, bool beginTransaction);
    void setToggleParameter (ParameterId id, const juce::Button& button);
    // The step parameter of the selected pattern.
    int selectedStepIndex (PatternParameter what, int step) const;
    void showChangedEntity (const PluginParameter* entry);
    void flashBeatStrips (bool lengths, bool volumes);
    bool runPatternCommand (juce::Button*);
    int commandRowOf (const juce::Component*) const noexcept;
    int commandTabOf (const juce::Component*) const noexcept;
    void setHoverTracking (bool on);
    int knobIndexOf (const juce::Slider*) const noexcept;

    //==================================================================== refresh
    void timerCallback();
    void expireStatus();
    void watchPopupMenu();
    void updateStepCursor();
    void updateTransportLabels();
    void updateHoverStatus (juce::Component* hovered);
    void updatePointerFollowers (const juce::Component* hovered);
    void updateAutoRunIndicator();
    bool isMouseOverMenuOrSettingsButton() const;
    juce::Component* componentUnderMouse() const;

    //==================================================================== views
    void applyEffectEnables();
    void layOutStepRow();

    //==================================================================== painting
    void paintBackground (juce::Graphics&);
    void paintTexture (juce::Graphics&, float W, float H);
    void drawColourPanel (juce::Graphics&, float x, float y, float w, float h, juce::Colour colour,
                          bool gradient, bool horizontal, bool reversed) const;
    void paintCaptions (juce::Graphics&, float W, float H) const;
    void paintLogos (juce::Graphics&, float W, float H) const;

    //==================================================================== links
    KorvaneAudioProcessor& processor;
    KorvaneAudioProcessorEditor& editor;
    PluginParameterList& parameters;
    InternalValueStore& internalValues;
    ProportionalLayout& layout;
    const juce::String titleText;
    std::unique_ptr<juce::Font> regularFont, italicFont;

    float height = 0.0f;

    Flags flags;

    const CrxColourScheme colourScheme { CrxColourScheme::editorBrightness };
    juce::Colour schemeAccentColour;

    // Status line and changed-entity display
    juce::int64 statusTime = 0;
    bool statusLocked = false;
    bool statusShowsTooltip = false;   // the text is the tooltip of the control under the mouse
    juce::int64 statusLockedTime = 0;
    int statusLockedFor = 3000;        // milliseconds a lasting message stays
    juce::int64 changedEntityTime = 0;

    // Refresh state
    int patternLengthBeats = 1;
    int lastCursorStep = -1;
    bool isRunning = false, autoRun = false;
    double displayPpq = 0.0, displayBpm = 0.0;
    juce::int64 popupOpenTime = 0;
    juce::String lastPositionText, lastTimeText, lastBpmText;

    // Pattern-command tab
    int patternCommandTab = 0;
    const float normalOpacity = 0.6f, highlightedOpacity = 1.0f, fadedOpacity = 0.2f;
    juce::Colour tabDarkColour;

    juce::Rectangle<int> logoArea;

    // What a parameter index drives in the editor, worked out once from the parameter table.
    struct ParameterTarget
    {
        enum Kind : unsigned char { none, bypass, muteAll, plainKnob, envelopeKnob, lowpass, drive, echo, pingPong,
                                    echoNormal, echoTriplet, patternSelect, patternLength, tripletMode,
                                    stepLength, stepVolume };
        Kind kind = none;
        signed char knob = -1;     // Knob for knob kinds, envelope segment for envelopeKnob
        signed char pattern = -1;  // pattern of the per-pattern kinds
        signed char step = -1;     // step index of the step kinds
    };
    std::vector<ParameterTarget> parameterTargets;

    // The texture, kept while the size stays the same, and the whole background, kept while
    // nothing it shows changes.
    juce::Image textureImage;
    struct BackgroundKey
    {
        int width = 0, height = 0;
        float scale = 0.0f;
        int flagBits = 0;
        bool operator== (const BackgroundKey& o) const noexcept
        {
            return width == o.width && height == o.height && scale == o.scale && flagBits == o.flagBits;
        }
    };
    juce::Image backgroundImage;
    BackgroundKey backgroundKey;

    //==================================================================== owned objects
    std::unique_ptr<juce::Drawable> signature, mainLogo, sideLogo, familyBadge, undoIcon, redoIcon, downArrowIcon,
        nextIcon, previousIcon, linkIcon, playIcon, playOnIcon, playOffIcon, stopOnIcon, stopOffIcon,
        autoRunOffIcon, autoRunDisabledIcon, autoRunOnIcon;
    // Command icons: normal and down copy of each
    std::array<std::unique_ptr<juce::Drawable>, 2> shiftLeftIcons, shiftRightIcons, copyIcons, pasteIcons,
        randomIcons, initIcons;

    std::unique_ptr<juce::DrawableButton> settingsButton;
    std::unique_ptr<MidiActivityLight> midiLight;     // Korvane MIDI only
    std::uint32_t midiMessagesSeen = 0;
    juce::int64 midiLightOffTime = 0;
    std::unique_ptr<CrxPresetNameLabel> presetNameLabel;
    std::unique_ptr<juce::Label> channelNameLabel;
    juce::Label statusLine { "Bottom Info Label" };
    std::unique_ptr<juce::Label> positionLabel, timeLabel, bpmLabel, changedNameLabel, changedValueLabel,
        patternLengthLabel;

    std::unique_ptr<juce::TextButton> expertButton, globalFxOffButton, saveButton, lowpassButton, driveButton,
        echoButton, pingPongButton, muteAllButton, bypassButton, tripletButton, lengthMinusButton, lengthPlusButton;

    std::array<std::unique_ptr<CrxStepSeqButton>, 16> stepButtons;
    std::array<std::unique_ptr<CrxStepVolumeSlider>, 16> stepVolumes;
    std::array<std::unique_ptr<CrxStepCursorLed>, 16> cursorLeds;
    std::array<std::unique_ptr<CrxSlimBeatCommandsButton>, 4> lowerStrips, upperStrips;

    std::unique_ptr<CrxVerticalStereoVuMeter> inputMeter, outputMeter;
    std::array<std::unique_ptr<CrxRotarySlider>, numKnobs> knobs;

    std::unique_ptr<juce::DrawableButton> undoButton, redoButton, nextButton, prevButton, runButton, runIndicator,
        stopIndicator, autoRunIndicator;
    std::array<std::unique_ptr<juce::TextButton>, 8> patternButtons;

    std::unique_ptr<ManagePresetsComponent> saveDialog;
    std::unique_ptr<InfoComponent> infoScreen;
    FolderOpener folderOpener;
    std::unique_ptr<juce::ComboBox> echoTimeBox;

    std::unique_ptr<PatternCommandTabContentBackground> tabBackground;
    std::array<std::unique_ptr<juce::TextButton>, 4> tabButtons;
    std::vector<std::unique_ptr<juce::DrawableButton>> commandButtons;
    std::array<std::vector<juce::DrawableButton*>, 4> commandGroups;

    std::unique_ptr<CrxEnvAHDSRComponent> envelopeDisplay;
    std::unique_ptr<CrxSyncedWaveDisplayComponent> waveDisplay;

    // Visibility and colouring groups (non-owning)
    juce::Array<juce::Component*> hideableControls, colourSchemeControls, expertControls;

    // Last, so that it stops before anything it reaches goes.
    DisplayRefreshClock refreshClock { *this, 70.0, [this] { timerCallback(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainEditorComponent)
};

} // namespace korvane
