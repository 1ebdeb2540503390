// The settings menus, the save dialog, the info screen and the default window size, driven on
// the live editor: menu items are chosen through the menus' result handler.
#include "entry/ThisPlugin.h"
#include "EditorTestSupport.h"

#include "widgets/MonitorHeight.h"

using namespace korvane;
using namespace testsupport;

namespace
{
// What findItem reports for one id; all three flags stay false when the id is absent, so a missing
// item reads as neither enabled nor ticked.
struct MenuItemState { bool found = false, enabled = false, ticked = false; };

// Walks the whole menu and returns the flags of the first plain item with the given id. Submenu
// entries are skipped even when their id matches, so a submenu header cannot pass for the item
// under test.
MenuItemState findItem (const juce::PopupMenu& menu, int id)
{
    // The second argument makes the iterator descend into submenus, which is how items nested
    // under the settings menu are reached.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        if (item.itemID == id && item.subMenu == nullptr)
            return { true, item.isEnabled, item.isTicked };
    }
    // Nothing matched: the default state, with found left false.
    return {};
}

// Collects every ticked item whose id is 100 or more. The tests treat that range as preset
// entries: factory index 2 shows as 102 and user preset n as 200 + n. Ticked switches with low
// ids, such as 30 and 31, stay out of the list.
std::vector<int> tickedPresetItems (const juce::PopupMenu& menu)
{
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().isTicked && it.getItem().itemID >= 100)
            ids.push_back (it.getItem().itemID);
    return ids;
}

// Keeps the shared settings file at the default ratio whatever a test did to it.
struct DefaultRatioGuard
{
    // Runs when the guard leaves scope, even after a failed ASSERT. Each test declares it first,
    // so it runs after that test's own processor and editor are gone. A fresh processor then
    // writes the 0.5 ratio back to the shared settings file and saves it.
    ~DefaultRatioGuard()
    {
        KorvaneAudioProcessor p { thisPlugin::setup() };
        p.setEditorHeightRatio (0.5f);
        p.getSettingsFile().properties().saveIfNeeded();
    }
};
}

//==============================================================================
TEST (SettingsMenu, TicksTheLoadedPresetOnlyWhileItIsUnmodified)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    LiveEditor e (processor);
    // An unmodified factory preset at index 2 must be the only ticked preset entry, with id 102.
    processor.loadFactoryPreset (2);
    e.main.fullRefresh();
    EXPECT_EQ (tickedPresetItems (e.main.buildSettingsMenu()), std::vector<int> { 102 });

    click (e.main.getStepButton (0), leftButton);   // an edit
    // After any edit the preset is modified, so no preset entry keeps its tick.
    EXPECT_TRUE (tickedPresetItems (e.main.buildSettingsMenu()).empty());

    // Saving under a new name makes that user preset current; its menu id is 200 plus its position
    // in the user preset list.
    ASSERT_TRUE (processor.saveUserPreset ("Menu Tick Test"));
    const int userIndex = processor.getUserPresetNames().indexOf ("Menu Tick Test");
    ASSERT_GE (userIndex, 0);
    EXPECT_EQ (tickedPresetItems (e.main.buildSettingsMenu()), std::vector<int> { 200 + userIndex });
    // The saved file is removed so the shared presets folder keeps no leftovers for later runs.
    processor.getPresetsFolder().getChildFile ("Menu Tick Test.q7p").deleteFile();
}

TEST (SettingsMenu, EnablesFollowTheWindowAndTheLists)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    // The default height is stored as the current one before the editor opens, so it opens at the
    // default size and item 1, resize to default, starts disabled.
    processor.setEditorCurrentHeight (processor.getEditorDefaultHeight());
    LiveEditor e (processor);
    EXPECT_FALSE (findItem (e.main.buildSettingsMenu(), 1).enabled);   // already at the default size
    // Id -1 is a title row that is present but never selectable.
    const auto title = findItem (e.main.buildSettingsMenu(), -1);
    EXPECT_TRUE (title.found);
    EXPECT_FALSE (title.enabled);
    // Item 100, the first factory preset, is selectable.
    EXPECT_TRUE (findItem (e.main.buildSettingsMenu(), 100).enabled);

    // The test takes 1245 × 700 to differ from the default size, so item 1 becomes enabled.
    // Choosing it resizes the window and records the default height as the current one.
    e.editor->setSize (1245, 700);
    EXPECT_TRUE (findItem (e.main.buildSettingsMenu(), 1).enabled);
    e.main.handleMenuResult (1);
    EXPECT_EQ (e.editor->getHeight(), processor.getEditorDefaultHeight());
    EXPECT_EQ (processor.getEditorCurrentHeight(), processor.getEditorDefaultHeight());
}

TEST (SettingsMenu, ChoicesLoadPresetsAndSwitchAutoRun)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    LiveEditor e (processor);
    const auto names = processor.getFactoryPresetNames();
    // Checked first so that names[3] below exists.
    ASSERT_GT (names.size(), 3);

    // Id 103 is factory index 3 (100 + index); loading it changes both the processor's preset name
    // and the editor's name label.
    e.main.handleMenuResult (103);
    EXPECT_EQ (processor.getCurrentPresetName(), names[3]);
    EXPECT_EQ (e.main.getPresetNameLabel().getText(), names[3]);

    const bool autoRunBefore = e.main.getAutoRun();
    // The automatic-run submenu marks the current state with a tick on item 70.
    EXPECT_EQ (findItem (e.main.buildAutoRunMenu(), 70).ticked, autoRunBefore);
    // Item 30 flips the state. refreshTick is called before the processor value, the indicator
    // control and the settings-menu tick are compared with the flipped state.
    e.main.handleMenuResult (30);
    e.main.refreshTick();
    EXPECT_EQ (e.main.getAutoRun(), ! autoRunBefore);
    EXPECT_EQ ((bool) processor.getInternalValues().getValue ("viAutoRunInStopMode"), ! autoRunBefore);
    EXPECT_EQ (e.control ("AUTORUN-INDICATOR").isEnabled(), ! autoRunBefore);
    EXPECT_EQ (findItem (e.main.buildSettingsMenu(), 30).ticked, ! autoRunBefore);
    // Item 70 flips it back to the starting state, and no popup menu is left open afterwards.
    e.main.handleMenuResult (70);
    e.main.refreshTick();
    EXPECT_EQ (e.main.getAutoRun(), autoRunBefore);
    EXPECT_FALSE (e.main.isPopupMenuOpen());
}

TEST (SettingsMenu, FollowHostPositionIsSwitchedAndTickedFromTheMenu)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    LiveEditor e (processor);
    // Following the host position starts switched off.
    EXPECT_FALSE (findItem (e.main.buildSettingsMenu(), 31).ticked);

    // Item 31 toggles the setting each time it is chosen. The first choice also leaves a status
    // that begins with "OK: ".
    e.main.handleMenuResult (31);
    EXPECT_TRUE (processor.getFollowHostPosition());
    EXPECT_TRUE (findItem (e.main.buildSettingsMenu(), 31).ticked);
    EXPECT_TRUE (e.status().startsWith ("OK: ")) << e.status();

    e.main.handleMenuResult (31);
    EXPECT_FALSE (processor.getFollowHostPosition());
    EXPECT_FALSE (findItem (e.main.buildSettingsMenu(), 31).ticked);
}

TEST (SettingsMenu, CopyThenPasteKeepsThePatternAndFlashesBothRows)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    LiveEditor e (processor);
    // Each step gets one number that mixes length and 10 × volume, so a change in either shows up.
    // For example, length 0.375 and volume 0.5 give 5.375.
    std::vector<float> before;
    for (int s = 0; s < 16; ++s)
        before.push_back (processor.getStepLength (s) + 10.0f * processor.getStepVolume (s));
    // Item 40 copies and item 41 pastes the same pattern straight back, so every step must be
    // unchanged.
    e.main.handleMenuResult (40);
    e.main.handleMenuResult (41);
    for (int s = 0; s < 16; ++s)
        EXPECT_FLOAT_EQ (processor.getStepLength (s) + 10.0f * processor.getStepVolume (s), before[(size_t) s]) << s;
    // Both rows of beat strip 0, the true and the false one, must be flashing after the paste.
    EXPECT_GT (e.main.getBeatStrip (0, true).getFlash(), 0.0f);
    EXPECT_GT (e.main.getBeatStrip (0, false).getFlash(), 0.0f);
    EXPECT_EQ (e.status().startsWith ("OK:"), false);   // the menu's copy and paste say nothing
}

TEST (SettingsMenu, OpensTheInfoScreenAndTheSaveDialog)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    LiveEditor e (processor);
    // Item 2 opens the info screen. While it shows, the channel name label is hidden and cannot be
    // edited by a single click; the close button brings the label back.
    e.main.handleMenuResult (2);
    EXPECT_TRUE (e.main.getInfoScreen().isVisible());
    EXPECT_FALSE (e.main.getChannelNameLabel().isVisible());
    EXPECT_FALSE (e.main.getChannelNameLabel().isEditableOnSingleClick());
    click (e.main.getInfoScreen().getCloseButton(), leftButton);
    EXPECT_FALSE (e.main.getInfoScreen().isVisible());
    EXPECT_TRUE (e.main.getChannelNameLabel().isVisible());

    // Item 5 opens the save dialog, and the step buttons are hidden while it shows.
    e.main.handleMenuResult (5);
    EXPECT_TRUE (e.main.getSaveDialog().isVisible());
    EXPECT_FALSE (e.main.getStepButton (0).isVisible());
}

//==============================================================================
TEST (SaveDialog, SavesUnderTheTypedNameOrSaysWhyNot)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    LiveEditor e (processor);
    click (e.main.getStepButton (0), leftButton);   // modified: the name carries a "*"
    ASSERT_TRUE (processor.getCurrentPresetName().endsWith ("*"));

    // Pressing SAVE prefills the name field with the current name minus its "*" and selects all of
    // it, so typing replaces the whole name.
    e.press ("SAVE");
    auto& dialog = e.main.getSaveDialog();
    ASSERT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.getNameEditor().getText(), processor.getCurrentPresetName().removeCharacters ("*"));
    EXPECT_EQ (dialog.getNameEditor().getHighlightedRegion().getLength(), dialog.getNameEditor().getTotalNumChars());

    dialog.getNameEditor().setText ({});
    // The typed text holds a two-byte UTF-8 character and a full stop. The field drops both and
    // keeps "Dialog Test1".
    dialog.getNameEditor().insertTextAtCaret (juce::CharPointer_UTF8 ("Dialog Test\xc2\xa7.1"));
    EXPECT_EQ (dialog.getNameEditor().getText(), "Dialog Test1");   // characters outside the set are refused
    // Input stops at the field's limit: the 12 characters already there plus 27 of the 50 "x" make
    // 39.
    dialog.getNameEditor().insertTextAtCaret (juce::String::repeatedString ("x", 50));
    EXPECT_EQ (dialog.getNameEditor().getTotalNumChars(), 39);
    dialog.getNameEditor().setText ("Dialog Test");

    // Return saves as the save button does. The dialog closes, "Dialog Test.q7p" appears in the
    // presets folder and the name label shows the new name; the file is then deleted.
    dialog.textEditorReturnKeyPressed (dialog.getNameEditor());
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (e.status(), "SAVE: OK, user preset was saved !");
    const auto file = processor.getPresetsFolder().getChildFile ("Dialog Test.q7p");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (e.main.getPresetNameLabel().getText(), "Dialog Test");
    file.deleteFile();

    // Reopening and cancelling closes the dialog with a CANCEL status and writes nothing.
    e.press ("SAVE");
    click (dialog.getCancelButton(), leftButton);
    EXPECT_EQ (e.status(), "CANCEL: preset was NOT saved ...");
    EXPECT_FALSE (dialog.isVisible());
}

TEST (SaveDialog, AFailedWriteIsNeverReportedAsSaved)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    LiveEditor e (processor);
    const auto folder = processor.getPresetsFolder();
    // The real presets folder is moved aside and a plain text file takes its path, so no preset
    // can be written there.
    const auto moved = folder.getSiblingFile ("presets-moved-away");
    ASSERT_TRUE (folder.moveFileTo (moved));
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));   // nothing can be written in it now

    e.press ("SAVE");
    e.main.getSaveDialog().getNameEditor().setText ("Cannot Be Written");
    click (e.main.getSaveDialog().getSaveButton(), leftButton);
    // The status must report an error and must never begin with the success text.
    EXPECT_FALSE (e.status().startsWith ("SAVE: OK")) << e.status();
    EXPECT_TRUE (e.status().startsWith ("SAVE: ERROR")) << e.status();

    // Deletes the text file and moves the real folder back to its own path.
    folder.deleteFile();
    moved.moveFileTo (folder);
}

TEST (SaveDialog, EscapeRestoresTheNameAndAnEmptyFieldSavesTheCurrentName)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    LiveEditor e (processor);
    e.press ("SAVE");
    auto& dialog = e.main.getSaveDialog();
    // The prefilled name is kept to compare against later.
    const auto prepared = dialog.getNameEditor().getText();
    dialog.getNameEditor().setText ("Something Else");
    // Escape puts the prefilled name back without closing the dialog.
    dialog.textEditorEscapeKeyPressed (dialog.getNameEditor());
    EXPECT_EQ (dialog.getNameEditor().getText(), prepared);
    EXPECT_TRUE (dialog.isVisible());
    // An empty field falls back to the prefilled name as the name to save under.
    dialog.getNameEditor().setText ({});
    EXPECT_EQ (dialog.getPresetName(), prepared);
}

//==============================================================================
TEST (InfoScreen, SizeButtonsFollowTheDefault)
{
    // Declared first so its destructor restores the 0.5 ratio after the editor and processor below
    // are gone.
    DefaultRatioGuard guard;
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    // Opening at the default height leaves "resize to default" disabled from the start.
    processor.setEditorCurrentHeight (processor.getEditorDefaultHeight());
    LiveEditor e (processor);
    auto& info = e.main.getInfoScreen();
    e.main.openInfoScreen();
    EXPECT_FALSE (info.getResizeToDefaultButton().isEnabled());
    EXPECT_FALSE (info.getResetDefaultSizeButton().isEnabled());   // the ratio is 0.5 already

    // After a manual resize, updateButtonStates is called so the buttons reflect the new size
    // before they are checked.
    e.editor->setSize (1245, 700);
    info.updateButtonStates();
    EXPECT_TRUE (info.getSetCurrentAsDefaultButton().isEnabled());
    // Making the current size the default stores ratio = 700 / monitor height (for example 700 /
    // 1080 ≈ 0.648) in the processor and the settings file, and the default height becomes exactly
    // 700. Current and default are then equal, so both size buttons disable and only reset is
    // enabled.
    click (info.getSetCurrentAsDefaultButton(), leftButton);
    const float display = (float) getMonitorHeight();
    EXPECT_FLOAT_EQ (processor.getEditorHeightRatio(), 700.0f / display);
    EXPECT_EQ (processor.getEditorDefaultHeight(), 700);
    EXPECT_NEAR (processor.getSettingsFile().getEditorHeightRatio(), 700.0 / display, 1.0e-6);
    EXPECT_FALSE (info.getResizeToDefaultButton().isEnabled());
    EXPECT_FALSE (info.getSetCurrentAsDefaultButton().isEnabled());
    EXPECT_TRUE (info.getResetDefaultSizeButton().isEnabled());

    // Reset returns the ratio to 0.5, so the default becomes half the monitor height, for example
    // 540 on a 1080 display. The window is still 700 high, so resizing to the default is offered
    // again.
    click (info.getResetDefaultSizeButton(), leftButton);
    EXPECT_FLOAT_EQ (processor.getEditorHeightRatio(), 0.5f);
    EXPECT_EQ (processor.getEditorDefaultHeight(), juce::roundToInt (display * 0.5f));
    EXPECT_TRUE (info.getResizeToDefaultButton().isEnabled());
    click (info.getResizeToDefaultButton(), leftButton);
    EXPECT_EQ (e.editor->getHeight(), processor.getEditorDefaultHeight());
}

TEST (InfoScreen, TheDefaultSizeFollowsTheStoredRatio)
{
    DefaultRatioGuard guard;
    {
        // This processor writes 0.6 to the shared settings file and is destroyed before the tested
        // one is created, so the new one can only get 0.6 by reading the file.
        KorvaneAudioProcessor p { thisPlugin::setup() };
        p.setEditorHeightRatio (0.6f);
        p.getSettingsFile().properties().saveIfNeeded();
    }
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    // On a 1080 display: 0.6 × 1080 = 648 high, and the width is roundToInt(648 × 1.778) =
    // roundToInt(1152.14) = 1152.
    const int expected = juce::roundToInt ((float) getMonitorHeight() * 0.6f);
    EXPECT_EQ (processor.getEditorDefaultHeight(), expected);
    LiveEditor e (processor);
    EXPECT_EQ (e.editor->getHeight(), expected);
    EXPECT_EQ (e.editor->getWidth(), juce::roundToInt ((float) expected * 1.778f));
}

TEST (InfoScreen, ClearUndoAndTheTimingOffset)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    // Clearing first makes the clear-undo button start disabled.
    processor.clearUndoHistory();
    LiveEditor e (processor);
    auto& info = e.main.getInfoScreen();
    e.main.openInfoScreen();
    EXPECT_FALSE (info.getClearUndoButton().isEnabled());
    // A change to Swing made through the editor path leaves an undo step. refreshTick runs before
    // the button is checked.
    processor.setParameterFromEditor (processor.getParameterList().indexOf ("Swing"), 0.3f, true, true);
    e.main.refreshTick();
    EXPECT_TRUE (info.getClearUndoButton().isEnabled());
    click (info.getClearUndoButton(), leftButton);
    EXPECT_FALSE (processor.canUndo());

    // The timing-offset button makes the editable offset label visible.
    click (info.getTimingOffsetButton(), leftButton);
    EXPECT_TRUE (info.getTimingOffsetLabel().isVisible());
    // Each pair gives the typed text and the number stored. A sign is accepted, empty text gives
    // 0, and "7x3" keeps only its leading 7; the label is then rewritten to show the stored
    // number.
    const std::pair<const char*, int> offsets[] = { { "+12", 12 }, { "-5", -5 }, { "", 0 }, { "7x3", 7 } };
    for (const auto& [typed, stored] : offsets)
    {
        info.getTimingOffsetLabel().setText (typed, juce::sendNotificationSync);
        EXPECT_EQ ((int) processor.getInternalValues().getValue ("viDawTimingOffsetInSamples"), stored) << typed;
        EXPECT_EQ (info.getTimingOffsetLabel().getText(), juce::String (stored)) << typed;
    }
}

TEST (InfoScreen, TheTitleNamesTheFormatOnlyForKnownOnes)
{
    using P = juce::AudioProcessor;
    // Known formats give the format name plus "64bit"; AAX and Undefined give an empty string.
    const std::pair<P::WrapperType, const char*> names[] = { { P::wrapperType_VST, "VST 64bit" }, { P::wrapperType_VST3, "VST3 64bit" },
                                                             { P::wrapperType_LV2, "LV2 64bit" }, { P::wrapperType_AAX, "" },
                                                             { P::wrapperType_Standalone, "Standalone 64bit" },
                                                             { P::wrapperType_Undefined, "" } };
    for (const auto& [type, name] : names)
        EXPECT_EQ (InfoComponent::formatName (type), name);
    // The format description for LV2 is empty.
    EXPECT_EQ (InfoComponent::formatDescription (juce::AudioProcessor::wrapperType_LV2), "");
    // The host line: the Standalone is its own host; an unrecognised host is named by the format.
    EXPECT_EQ (InfoComponent::hostDescription (P::wrapperType_Standalone), "Standalone");
    EXPECT_EQ (InfoComponent::hostDescription (P::wrapperType_LV2), "LV2 host");
    EXPECT_EQ (InfoComponent::hostDescription (P::wrapperType_VST3), "VST3 host");

    KorvaneAudioProcessor processor { thisPlugin::setup() };   // not wrapped: no format in the texts
    LiveEditor e (processor);
    // The about text begins with the product name, "v" and the version string, then a newline.
    EXPECT_TRUE (e.main.getInfoScreen().getAboutText().getText().startsWith ("Korvane v" JucePlugin_VersionString "\n"));
    EXPECT_TRUE (e.main.getInfoScreen().getBuildText().getText().contains ("( built on: "));
}

TEST (InfoScreen, StatesTheLicenceTheReadmeStates)
{
    // README.md is taken from two directories above the test data directory.
    const auto readme = juce::File (KORVANE_TEST_DATA_DIR).getParentDirectory().getParentDirectory().getChildFile ("README.md");
    // The licence is the first word after the "## Licence" heading. The ASSERT stops the test
    // unless that word begins with GPL-3.0.
    const auto licenceSection = readme.loadFileAsString().fromFirstOccurrenceOf ("## Licence", false, false).trim();
    const auto licence = licenceSection.upToFirstOccurrenceOf (" ", false, false);
    ASSERT_TRUE (licence.startsWith ("GPL-3.0")) << licenceSection;

    KorvaneAudioProcessor processor { thisPlugin::setup() };
    LiveEditor e (processor);
    // The first line of the build text must name the same licence and must not say all rights
    // reserved, in any letter case.
    const auto notice = e.main.getInfoScreen().getBuildText().getText().upToFirstOccurrenceOf ("\n", false, false);
    EXPECT_TRUE (notice.contains (licence)) << notice;
    EXPECT_FALSE (notice.containsIgnoreCase ("all rights reserved")) << notice;
}
