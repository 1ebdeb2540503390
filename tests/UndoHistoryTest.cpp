/*
 * Tests that UNDO and REDO on the processor take back whole editor actions, one step per edit,
 * drag, preset load or command, while values the host set through the parameters are never
 * recorded and so survive undo, redo, saves and preset loads. Every test builds a fresh processor
 * from the plugin's setup on the fixture's private presets folder, changes values through the
 * editor helpers or straight through the host-facing parameters, then compares values, names and
 * preset indices after each step. Preset navigation tests rebuild the folder per case so the user
 * list is the same three presets every time.
 */
#include "entry/ThisPlugin.h"
#include "PresetTestSupport.h"

#include <functional>

using namespace korvane;
using namespace korvane::testing;

namespace
{
    // Snapshot of the first 300 parameter values in list order, so a whole state can be compared
    // with one equality check; the array starts zeroed before it is filled.
    std::array<float, 300> allValues (KorvaneAudioProcessor& p)
    {
        std::array<float, 300> v {};
        for (int i = 0; i < 300; ++i)
            v[(size_t) i] = p.getParameterList().getParameter (i);
        return v;
    }

    using UndoHistory = UserPresetFolderTest;
}

// Each editor edit is its own step: the first UNDO takes back only Swing, the second takes back
// Mix and empties the history, and after one REDO the Swing step is still there to redo.
TEST_F (UndoHistory, OneEditorChangeIsOneStep)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    edit (p, "Mix", 0.3f);
    edit (p, "Swing", 0.6f);
    p.undo();
    EXPECT_EQ (valueOf (p, "Swing"), 0.15f);
    EXPECT_EQ (valueOf (p, "Mix"), 0.3f);
    p.undo();
    EXPECT_EQ (valueOf (p, "Mix"), 1.0f);
    EXPECT_FALSE (p.canUndo());
    p.redo();
    EXPECT_EQ (valueOf (p, "Mix"), 0.3f);
    EXPECT_TRUE (p.canRedo());
}

TEST_F (UndoHistory, ADragThroughManyValuesIsOneStep)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    const int mix = indexOf (p, "Mix");
    // Fourteen editor changes to Mix, from 0.9 down past 0.25, with no transaction boundary
    // between them; the following beginNewTransaction closes them into one step.
    for (float v = 0.9f; v > 0.2f; v -= 0.05f)
        p.setParameterFromEditor (mix, v, false, true);
    p.beginNewTransaction();
    p.undo();
    EXPECT_EQ (valueOf (p, "Mix"), 1.0f);
    EXPECT_TRUE (p.isPresetModified()) << "undo does not touch the modified flag";
}

TEST_F (UndoHistory, UndoTakesBackWhatItsStepRecordedEvenWhenTheHostChangedItSince)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    edit (p, "Mix", 0.3f);
    // setValue on the host-facing parameter goes round the undo recording, as automation would.
    p.getParameters()[indexOf (p, "Mix")]->setValue (0.9f);  // host automation: not recorded
    p.getParameters()[indexOf (p, "Swing")]->setValue (0.9f);
    p.undo();
    EXPECT_EQ (valueOf (p, "Mix"), 1.0f) << "the step recorded Mix";
    EXPECT_EQ (valueOf (p, "Swing"), 0.9f) << "no step recorded Swing: the host's value stays";
    p.redo();
    EXPECT_EQ (valueOf (p, "Mix"), 0.3f);
    EXPECT_EQ (valueOf (p, "Swing"), 0.9f);
}

// Hold and the pattern set by the host (its controls or an automation lane), then an action in
// the editor: what the host set plays on, and a saved file holds it.
TEST_F (UndoHistory, WhatTheHostSetSurvivesSaveUndoRedoAndPresetLoads)
{
    // 3/7 is the normalized PatternSelect value that the checks below expect to select pattern 3.
    constexpr float hostHold = 0.63f, hostPattern = 3.0f / 7.0f;
    struct Case
    {
        const char* what;
        std::function<void (KorvaneAudioProcessor&)> action;
    };
    const Case cases[] = {
        { "SAVE", [] (auto& p) { ASSERT_TRUE (p.saveUserPreset ("Host Kept")); } },
        { "a step edit, UNDO", [] (auto& p) { p.setStepLength (2, 0.625f); p.beginNewTransaction(); p.undo(); } },
        { "a step edit, UNDO, REDO", [] (auto& p) { p.setStepLength (2, 0.625f); p.beginNewTransaction(); p.undo(); p.redo(); } },
        { "UNDO of an edit made before", [] (auto& p) { p.undo(); } },
        { "UNDO with nothing to undo", [] (auto& p) { p.undo(); p.undo(); p.undo(); } },
        { "a factory preset load, UNDO", [] (auto& p) { p.loadFactoryPreset (5); p.undo(); } },
        { "a user preset load, UNDO", [] (auto& p)
          {
              p.getParameters()[indexOf (p, "Hold")]->setValue (0.1f);
              p.getParameters()[indexOf (p, "PatternSelect")]->setValue (0.0f);
              ASSERT_TRUE (p.saveUserPreset ("Other"));
              p.getParameters()[indexOf (p, "Hold")]->setValue (hostHold);
              p.getParameters()[indexOf (p, "PatternSelect")]->setValue (hostPattern);
              p.loadUserPresetAt (p.getUserPresetNames().indexOf ("Other"));
              ASSERT_EQ (valueOf (p, "Hold"), 0.1f);
              p.undo();
          } },
        { "SAVE, then UNDO", [] (auto& p) { ASSERT_TRUE (p.saveUserPreset ("Host Kept")); p.undo(); } },
    };

    for (const auto& c : cases)
    {
        // Each case starts with an editor edit of Mix in the history, so the UNDO cases have an
        // earlier step to take back, and then sets Hold and the pattern from the host side.
        KorvaneAudioProcessor p { thisPlugin::setup() };
        edit (p, "Mix", 0.3f);
        p.getParameters()[indexOf (p, "Hold")]->setValue (hostHold);
        p.getParameters()[indexOf (p, "PatternSelect")]->setValue (hostPattern);
        // Any ASSERT failing inside the action only ends the lambda, so the checks below still run
        // and report the case by name.
        c.action (p);
        EXPECT_EQ (valueOf (p, "Hold"), hostHold) << c.what;
        // The host reads the parameter itself, which must agree with the processor's own value.
        EXPECT_EQ (p.getParameters()[indexOf (p, "Hold")]->getValue(), hostHold) << c.what << ": what the host reads";
        EXPECT_EQ (p.getSelectedPattern(), 3) << c.what;
        // Emptied per case so the names saved by one case ("Host Kept", "Other") do not exist for
        // the next.
        presetsFolder().deleteRecursively();
        presetsFolder().createDirectory();
    }
}

TEST_F (UndoHistory, ASavedFileHoldsWhatPlayedAndTheSaveChangesNothingThatPlays)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    edit (p, "Mix", 0.3f);
    p.getParameters()[indexOf (p, "Hold")]->setValue (0.63f);
    p.getParameters()[indexOf (p, "PatternSelect")]->setValue (3.0f / 7.0f);
    const auto before = allValues (p);

    ASSERT_TRUE (p.saveUserPreset ("Host Kept"));
    // The save reads the host's values into the file but must not change any of the 300 values.
    EXPECT_EQ (allValues (p), before);
    EXPECT_EQ (p.getCurrentPresetName(), "Host Kept");

    const auto saved = UserPresetFiles::readPresetFile (fileFor ("Host Kept"));
    EXPECT_EQ (readPresetValue (saved, p.getParameterList(), indexOf (p, "Hold")), 0.63f);
    EXPECT_EQ (readPresetValue (saved, p.getParameterList(), indexOf (p, "PatternSelect")), 3.0f / 7.0f);
    EXPECT_EQ (readPresetValue (saved, p.getParameterList(), indexOf (p, "Mix")), 0.3f);

    // Taking the host's values into the file is no undo step: UNDO takes back the save's new
    // name, then the Mix edit, and the host's values stay throughout.
    p.undo();
    // The first UNDO only takes back the name the save gave; Mix still holds the edit.
    EXPECT_EQ (valueOf (p, "Mix"), 0.3f);
    EXPECT_NE (p.getCurrentPresetName(), "Host Kept");
    EXPECT_EQ (valueOf (p, "Hold"), 0.63f);
    p.undo();
    EXPECT_EQ (valueOf (p, "Mix"), 1.0f);
    EXPECT_EQ (valueOf (p, "Hold"), 0.63f);
}

TEST_F (UndoHistory, AnEditAfterASaveIsUndoneWithoutTheSavedName)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    ASSERT_TRUE (p.saveUserPreset ("Kept Name"));
    p.setStepLength (1, 0.125f);
    p.beginNewTransaction();
    // The star marks the saved preset as changed since its save.
    ASSERT_EQ (p.getCurrentPresetName(), "Kept Name*");
    p.undo();
    // The star is stripped before comparing, so the test holds whether or not UNDO clears the
    // modified mark.
    EXPECT_EQ (p.getCurrentPresetName().removeCharacters ("*"), "Kept Name");
    EXPECT_NE (p.getStepLength (0), 0.125f);
}

// NEXT and PREV after an UNDO or REDO start from the preset that the name shows.
TEST_F (UndoHistory, NextAndPreviousAfterUndoOrRedoLandBesideTheShownPreset)
{
    struct Case
    {
        const char* what;
        std::function<void (KorvaneAudioProcessor&)> steps;
    };
    const Case cases[] = {
        { "factory, NEXT, UNDO", [] (auto& p) { p.loadFactoryPreset (p.getFactoryPresetNames().indexOf ("TranceGate 03 + Echo")); p.nextPreset(); p.undo(); } },
        { "factory, NEXT, UNDO, REDO", [] (auto& p) { p.loadFactoryPreset (p.getFactoryPresetNames().indexOf ("TranceGate 03 + Echo")); p.nextPreset(); p.undo(); p.redo(); } },
        { "user 1, NEXT, UNDO", [] (auto& p) { p.loadUserPresetAt (1); p.nextPreset(); p.undo(); } },
        { "user 0, factory, NEXT, UNDO", [] (auto& p) { p.loadUserPresetAt (0); p.loadFactoryPreset (p.getFactoryPresetNames().indexOf ("TranceGate 03 + Echo")); p.nextPreset(); p.undo(); } },
        { "last factory, NEXT, UNDO", [] (auto& p) { p.loadFactoryPreset (p.getFactoryPresetNames().size() - 1); p.nextPreset(); p.undo(); } },
        { "last user, NEXT, UNDO", [] (auto& p) { p.loadUserPresetAt (2); p.nextPreset(); p.undo(); } },
        { "last user, NEXT, UNDO, REDO", [] (auto& p) { p.loadUserPresetAt (2); p.nextPreset(); p.undo(); p.redo(); } },
        { "user 2, user 0, UNDO", [] (auto& p) { p.loadUserPresetAt (2); p.loadUserPresetAt (0); p.undo(); } },
    };

    // Each case rebuilds three user presets whose Mix is the name's length over 10 (0.5, 0.5,
    // 0.7), then loads factory preset 0 so every case starts on a known factory preset.
    for (const auto& c : cases)
    {
        presetsFolder().deleteRecursively();
        presetsFolder().createDirectory();
        KorvaneAudioProcessor p { thisPlugin::setup() };
        for (auto name : { "U One", "U Two", "U Three" })
        {
            edit (p, "Mix", (float) juce::String (name).length() / 10.0f);
            ASSERT_TRUE (p.saveUserPreset (name));
        }
        p.loadFactoryPreset (0);

        c.steps (p);
        auto order = p.getFactoryPresetNames();
        order.addArray (p.getUserPresetNames());
        // order is the NEXT/PREV sequence the checks assume: all factory names, then all user
        // names. shown is -1 when the current name is not in it, for instance when a modified mark
        // is appended.
        const int shown = order.indexOf (p.getCurrentPresetName());
        ASSERT_GE (shown, 0) << c.what << ": " << p.getCurrentPresetName();
        const int n = order.size();

        p.nextPreset();
        // NEXT wraps at the end: with shown == n - 1 the expected name is order[0], the first
        // factory preset.
        EXPECT_EQ (p.getCurrentPresetName(), order[(shown + 1) % n]) << c.what << ", then NEXT";
        p.undo();
        ASSERT_EQ (p.getCurrentPresetName(), order[shown]) << c.what;
        p.previousPreset();
        // PREV wraps the other way: with shown == 0, (0 + n - 1) % n gives the last user preset.
        EXPECT_EQ (p.getCurrentPresetName(), order[(shown + n - 1) % n]) << c.what << ", then PREV";
    }
}

TEST_F (UndoHistory, APresetLoadIsUndoneAsAWhole)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    edit (p, "Mix", 0.3f);
    const auto before = allValues (p);
    // One load replaces many values at once; a single UNDO must restore all 300 and the name.
    p.loadFactoryPreset (25);
    EXPECT_EQ (p.getCurrentPresetName(), "Psychodelic Echo");
    p.undo();
    EXPECT_EQ (allValues (p), before);
    EXPECT_EQ (p.getCurrentPresetName(), "Default");
    p.redo();
    EXPECT_EQ (p.getCurrentPresetName(), "Psychodelic Echo");
    EXPECT_EQ (valueOf (p, "DriveActive"), 1.0f);
}

TEST_F (UndoHistory, UndoAndRedoOfAUserPresetLoadRestoreItsIndex)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    for (auto name : { "A", "B", "C" })
    {
        // Mix is the letter's character code over 100, so "C" (67) saves 0.67, which the REDO
        // below must bring back.
        edit (p, "Mix", (float) name[0] / 100.0f);
        ASSERT_TRUE (p.saveUserPreset (name));
    }
    p.loadFactoryPreset (1);
    const int two = p.getUserPresetNames().indexOf ("C");
    p.loadUserPresetAt (two);
    EXPECT_EQ (p.getCurrentPresetIndex(), two);
    p.undo();
    p.redo();
    EXPECT_EQ (p.getCurrentPresetIndex(), two);
    EXPECT_EQ (valueOf (p, "Mix"), 0.67f);
}

TEST_F (UndoHistory, PastePatternIsUndoneInThreeSteps)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    p.setPatternLength (1);
    p.setTripletMode (true);
    p.setStepLength (1, 0.125f);
    p.beginNewTransaction();
    p.copyPattern (true, true, true);
    // Init leaves a 4-beat pattern, and triplet mode is switched off, so the paste has three
    // things to change back: length, triplet mode and steps.
    p.initPattern (true, true, true);   // 4 beats, all ShortStep
    p.setTripletMode (false);

    p.pastePattern (true, true, true);
    EXPECT_EQ (p.getSelectedPatternLengthBeats(), 1);
    EXPECT_EQ (p.getStepLength (0), 0.125f);

    // Paste's three steps come back in reverse order of how the paste applies them: steps first,
    // then triplet mode, then length.
    p.undo();
    EXPECT_EQ (p.getStepLength (0), 0.375f) << "first the steps";
    EXPECT_TRUE (p.getPatternStorage()[0].isTriplet());
    p.undo();
    EXPECT_FALSE (p.getPatternStorage()[0].isTriplet()) << "then the triplet mode";
    EXPECT_EQ (p.getSelectedPatternLengthBeats(), 1);
    p.undo();
    EXPECT_EQ (p.getSelectedPatternLengthBeats(), 4) << "then the pattern length";
}

TEST_F (UndoHistory, RandomIsOneStepAndAnUnchangingCommandRecordsNothing)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    // Nothing changes, so nothing is recorded and the history stays empty.
    p.initPattern (false, true, false);  // volumes are 1.0 already
    EXPECT_FALSE (p.canUndo());

    edit (p, "Mix", 0.5f);
    const auto before = p.getPatternStorage()[0].load();
    p.randomizePattern (true, true);
    // One UNDO restores every step's length type and volume and leaves the earlier Mix edit in
    // place.
    p.undo();
    const auto after = p.getPatternStorage()[0].load();
    EXPECT_EQ (after.lengthType, before.lengthType);
    EXPECT_EQ (after.volume, before.volume);
    EXPECT_EQ (valueOf (p, "Mix"), 0.5f);
    p.undo();
    EXPECT_EQ (valueOf (p, "Mix"), 1.0f);
}

TEST_F (UndoHistory, SelectingThePatternAlreadySelectedRecordsNothing)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    // Pattern 0 is already selected, so this records nothing.
    p.selectPattern (0);
    EXPECT_FALSE (p.canUndo());
    p.selectPattern (3);
    p.undo();
    EXPECT_EQ (p.getSelectedPattern(), 0);
}

TEST_F (UndoHistory, ClearingEmptiesTheHistory)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    edit (p, "Mix", 0.3f);
    edit (p, "Mix", 0.2f);
    // After one UNDO there is both something to undo and something to redo; clearing must drop
    // both.
    p.undo();
    ASSERT_TRUE (p.canUndo());
    ASSERT_TRUE (p.canRedo());
    p.clearUndoHistory();
    EXPECT_FALSE (p.canUndo());
    EXPECT_FALSE (p.canRedo());
}
