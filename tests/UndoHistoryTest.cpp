#include "PresetTestSupport.h"

using namespace korvane;
using namespace korvane::testing;

namespace
{
    std::array<float, 300> allValues (KorvaneAudioProcessor& p)
    {
        std::array<float, 300> v {};
        for (int i = 0; i < 300; ++i)
            v[(size_t) i] = p.getParameterList().getParameter (i);
        return v;
    }

    using UndoHistory = UserPresetFolderTest;
}

TEST_F (UndoHistory, OneEditorChangeIsOneStep)
{
    KorvaneAudioProcessor p;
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
    KorvaneAudioProcessor p;
    const int mix = indexOf (p, "Mix");
    for (float v = 0.9f; v > 0.2f; v -= 0.05f)
        p.setParameterFromEditor (mix, v, false, true);
    p.beginNewTransaction();
    p.undo();
    EXPECT_EQ (valueOf (p, "Mix"), 1.0f);
    EXPECT_TRUE (p.isPresetModified()) << "undo does not touch the modified flag";
}

TEST_F (UndoHistory, UndoSetsBackAParameterTheHostAutomated)
{
    KorvaneAudioProcessor p;
    edit (p, "Mix", 0.3f);
    p.getParameters()[indexOf (p, "Mix")]->setValue (0.9f);  // host automation: not recorded
    p.getParameters()[indexOf (p, "Swing")]->setValue (0.9f);
    p.undo();
    EXPECT_EQ (valueOf (p, "Mix"), 1.0f);
    EXPECT_EQ (valueOf (p, "Swing"), 0.15f) << "the record still holds the last value set from the editor";
}

TEST_F (UndoHistory, APresetLoadIsUndoneAsAWhole)
{
    KorvaneAudioProcessor p;
    edit (p, "Mix", 0.3f);
    const auto before = allValues (p);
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
    KorvaneAudioProcessor p;
    for (auto name : { "A", "B", "C" })
    {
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
    KorvaneAudioProcessor p;
    p.setPatternLength (1);
    p.setTripletMode (true);
    p.setStepLength (1, 0.125f);
    p.beginNewTransaction();
    p.copyPattern (true, true, true);
    p.initPattern (true, true, true);   // 4 beats, all ShortStep
    p.setTripletMode (false);

    p.pastePattern (true, true, true);
    EXPECT_EQ (p.getSelectedPatternLengthBeats(), 1);
    EXPECT_EQ (p.getStepLength (0), 0.125f);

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
    KorvaneAudioProcessor p;
    p.initPattern (false, true, false);  // volumes are 1.0 already
    EXPECT_FALSE (p.canUndo());

    edit (p, "Mix", 0.5f);
    const auto before = p.getPatternStorage()[0].load();
    p.randomizePattern (true, true);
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
    KorvaneAudioProcessor p;
    p.selectPattern (0);
    EXPECT_FALSE (p.canUndo());
    p.selectPattern (3);
    p.undo();
    EXPECT_EQ (p.getSelectedPattern(), 0);
}

TEST_F (UndoHistory, ClearingEmptiesTheHistory)
{
    KorvaneAudioProcessor p;
    edit (p, "Mix", 0.3f);
    edit (p, "Mix", 0.2f);
    p.undo();
    ASSERT_TRUE (p.canUndo());
    ASSERT_TRUE (p.canRedo());
    p.clearUndoHistory();
    EXPECT_FALSE (p.canUndo());
    EXPECT_FALSE (p.canRedo());
}
