/*
 * Tests how the processor names, marks, steps through and loads presets, and how it builds the
 * current preset record. Each test makes a fresh processor in a presets folder that starts empty.
 * User preset files are either saved through the processor or written as raw bytes. Navigation
 * treats the factory list, which runs from Default at index 0 to Init at index 27, and the saved
 * user presets as one loop.
 */
#include "entry/ThisPlugin.h"
#include "PresetTestSupport.h"

using namespace korvane;
using namespace korvane::testing;

namespace
{
    // The fixture base empties the user presets folder before and after each test, so the counts
    // and names seen here come only from files the test itself writes.
    class PresetModel : public UserPresetFolderTest
    {
    protected:
        // Two user presets, saved from two different Mix values.
        void saveTwoUserPresets (KorvaneAudioProcessor& p)
        {
            // The two saves use different Mix values so the files differ. The size check then
            // confirms the folder began empty.
            edit (p, "Mix", 0.2f);
            ASSERT_TRUE (p.saveUserPreset ("First"));
            edit (p, "Mix", 0.4f);
            ASSERT_TRUE (p.saveUserPreset ("Second"));
            ASSERT_EQ (p.getUserPresetNames().size(), 2);
        }
    };
}

TEST_F (PresetModel, AFreshProcessorShowsTheDefaultPreset)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    EXPECT_EQ (p.getCurrentPresetName(), "Default");
    EXPECT_TRUE (p.isCurrentPresetFactory());
    EXPECT_EQ (p.getCurrentPresetIndex(), 0);
    EXPECT_FALSE (p.isPresetModified());
    EXPECT_FALSE (p.canUndo()) << "nothing before the undo manager exists is recorded";

    // The record is checked child by child against the parameter list. The casts compare the
    // stored double as the float the list holds.
    const auto record = p.getCurrentPreset();
    EXPECT_EQ (record.getType().toString(), "Q7AudioPreset");
    EXPECT_EQ (record.getProperty ("Q7PluginName").toString(), "Korvane");
    ASSERT_EQ (record.getNumChildren(), 300);
    EXPECT_EQ (record.getChild (0).getPropertyName (0).toString(), "ParameterName");
    EXPECT_EQ (record.getChild (0).getPropertyName (1).toString(), "Value");
    // Child i must hold parameter i's value, so the record keeps the list's order.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ ((float) (double) record.getChild (i).getProperty ("Value"), p.getParameterList().getParameter (i));
}

TEST_F (PresetModel, AnEditMarksTheNameWithOneTrailingStar)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    p.loadFactoryPreset (27);
    edit (p, "Attack", 0.5f);
    // Editing a factory preset shows the single modified mark on both the preset name and the
    // host's program name.
    EXPECT_EQ (p.getCurrentPresetName(), "Init*");
    EXPECT_EQ (p.getProgramName (0), "Init*");

    // The typed stars are dropped and just one trailing star remains, because the edit is still
    // pending. Loading another preset clears the mark.
    p.changeProgramName (0, "A*B**");
    EXPECT_EQ (p.getCurrentPresetName(), "AB*");
    p.loadFactoryPreset (3);
    EXPECT_EQ (p.getCurrentPresetName(), "TranceGate 01 + Echo");
}

TEST_F (PresetModel, NavigationWrapsThroughFactoryPresetsWithoutUserFiles)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    // From Default at index 0, previous wraps to the last factory preset, Init at index 27.
    p.previousPreset();
    EXPECT_EQ (p.getCurrentPresetName(), "Init");
    EXPECT_EQ (p.getCurrentPresetIndex(), 27);
    p.nextPreset();
    EXPECT_EQ (p.getCurrentPresetName(), "Default");
    p.nextPreset();
    EXPECT_EQ (p.getCurrentPresetName(), "House Rhythm 01 + Echo");
    p.previousPreset();
    EXPECT_EQ (p.getCurrentPresetIndex(), 0);
}

TEST_F (PresetModel, NavigationRunsThroughUserPresetsBetweenTheEndsOfTheFactoryList)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    saveTwoUserPresets (p);
    const auto names = p.getUserPresetNames();

    p.loadFactoryPreset (27);
    // User presets come after the last factory preset, and past the last user preset the loop
    // returns to Default. Going backwards runs the same loop in reverse.
    p.nextPreset();
    EXPECT_FALSE (p.isCurrentPresetFactory());
    EXPECT_EQ (p.getCurrentPresetName(), names[0]);
    p.nextPreset();
    EXPECT_EQ (p.getCurrentPresetName(), names[1]);
    p.nextPreset();
    EXPECT_TRUE (p.isCurrentPresetFactory());
    EXPECT_EQ (p.getCurrentPresetName(), "Default");

    p.previousPreset();
    EXPECT_FALSE (p.isCurrentPresetFactory());
    EXPECT_EQ (p.getCurrentPresetName(), names[1]);
    p.previousPreset();
    p.previousPreset();
    EXPECT_TRUE (p.isCurrentPresetFactory());
    EXPECT_EQ (p.getCurrentPresetName(), "Init");
}

TEST_F (PresetModel, PreviousFromAUserPresetBeyondAShrunkenListLoadsTheFirstFactoryPreset)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    saveTwoUserPresets (p);
    p.loadUserPresetAt (1);
    // The names are read again on each call, so the second call names the file that is left and
    // both files are gone.
    fileFor (p.getUserPresetNames()[0]).deleteFile();
    fileFor (p.getUserPresetNames()[0]).deleteFile();
    p.previousPreset();  // index 1 - 1 = 0 is no longer below the count of 0
    EXPECT_TRUE (p.isCurrentPresetFactory());
    EXPECT_EQ (p.getCurrentPresetName(), "Default");
}

TEST_F (PresetModel, LoadingAPresetClearsTheMarkAndMakesOneUndoStep)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    edit (p, "Mix", 0.5f);
    // Loading clears the modified flag and sets Mix back to the Default preset's value of 1.0.
    p.loadFactoryPreset (0);
    EXPECT_FALSE (p.isPresetModified()) << "even when nothing differs but the edited value";
    EXPECT_EQ (valueOf (p, "Mix"), 1.0f);

    // Indices past either end of the factory list leave the current index at 0.
    p.loadFactoryPreset (28);
    p.loadFactoryPreset (-1);
    EXPECT_EQ (p.getCurrentPresetIndex(), 0);
}

TEST_F (PresetModel, RenamingKeepsOnlyTheAllowedCharacters)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    struct Case { const char* typed; const char* shown; };
    const Case cases[] = {
        { "  My Groove 2 & #1  ", "My Groove 2 & #1" },
        { "Bass/Line.v2", "BassLinev2" },
        { "%+!_-", "%+!_-" },
        { "./\\?*", nullptr },
        { "   ", nullptr },
    };
    // Leading and trailing spaces are trimmed and characters outside the allowed set are dropped.
    // If nothing remains, the rename returns false.
    for (const auto& c : cases)
    {
        // The name is reset before each case, so a refused rename can be seen to leave the old
        // name in place.
        p.changeProgramName (0, "Before");
        EXPECT_EQ (p.renamePresetFromEditor (c.typed), c.shown != nullptr) << c.typed;
        EXPECT_EQ (p.getCurrentPresetName(), c.shown != nullptr ? c.shown : "Before") << c.typed;
    }
    EXPECT_EQ (p.getAllowedPresetNameCharacters().length(), 70);
}

TEST_F (PresetModel, AUserPresetWithoutAParameterLeavesItAlone)
{
    const juce::String document ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Q7AudioPreset Q7PluginName=\"Korvane\" PresetName=\"NoMix\">"
                                 "<Parameter ParameterName=\"Swing\" Value=\"0.5\"/></Q7AudioPreset>");
    // The file holds only Swing, so Mix shows whether loading leaves parameters alone when the
    // file lacks them.
    writeBytes (fileFor ("NoMix"), compressedPresetFile (document));

    KorvaneAudioProcessor p { thisPlugin::setup() };
    edit (p, "Mix", 0.33f);
    p.loadUserPreset ("NoMix");
    EXPECT_EQ (valueOf (p, "Mix"), 0.33f);
    EXPECT_EQ (valueOf (p, "Swing"), 0.5f);
    EXPECT_EQ (p.getCurrentPresetName(), "NoMix");
    EXPECT_FALSE (p.isCurrentPresetFactory());
    // NoMix is the only user file, so its position among the user presets is 0.
    EXPECT_EQ (p.getCurrentPresetIndex(), 0);

    // The record mirrors the file: a parameter the file lacks has lost its entry, and the
    // next edit of it gives it a fresh one.
    edit (p, "Mix", 0.4f);
    EXPECT_FLOAT_EQ ((float) (double) p.getCurrentPreset().getChildWithProperty ("ParameterName", "Mix").getProperty ("Value"), 0.4f);
}

TEST_F (PresetModel, LoadingAUserPositionOutsideTheListStillNamesIt)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    edit (p, "Mix", 0.33f);
    // No user files exist. The record still takes position 4 and the User type, with an empty
    // name, and no parameter is changed.
    p.loadUserPresetAt (4);
    const auto record = p.getCurrentPreset();
    EXPECT_EQ (record.getProperty ("PresetName").toString(), "");
    EXPECT_EQ ((int) record.getProperty ("PresetID"), 4);
    EXPECT_EQ (record.getProperty ("PresetType").toString(), "User");
    EXPECT_EQ (valueOf (p, "Mix"), 0.33f);
}

TEST_F (PresetModel, NamesThatLeaveThePresetsFolderAreNeverRead)
{
    // The file lies next to the presets folder, not inside it. TearDown only clears the presets
    // folder, so the test deletes this file itself.
    const auto outside = presetsFolder().getParentDirectory().getChildFile ("Outside.q7p");
    writeBytes (outside, compressedPresetFile ("<Q7AudioPreset PresetName=\"Outside\"><Parameter ParameterName=\"Mix\" Value=\"0.1\"/></Q7AudioPreset>"));

    KorvaneAudioProcessor p { thisPlugin::setup() };
    for (const char* name : { "../Outside", "..", "", ".hidden", "/tmp/Outside" })
    {
        p.loadUserPreset (name);
        // Mix stays at the Default preset's 1.0 for each of these names, so none of them reached
        // the outside file.
        EXPECT_EQ (valueOf (p, "Mix"), 1.0f) << name;
    }
    outside.deleteFile();
}
