/*
 * Drives the pattern commands through KorvaneAudioProcessor and checks the steps, clipboard,
 * parameters and undo history they leave. numberTheSteps gives step s the volume s/100 and a
 * length cycling through the four quantised types. That way any step that moves, is skipped or is
 * overwritten can be traced to its source. Setters number steps from 1, while the getters and the
 * lengths/volumes helpers count from 0. One test builds PatternCommands on a stub target to sample
 * the weighted random step length directly.
 */
#include "entry/ThisPlugin.h"
#include "PresetTestSupport.h"
#include "presets/PatternCommands.h"

#include <map>

using namespace korvane;
using namespace korvane::testing;

namespace
{
    // The four stored step-length values that commands and parameters quantise to.
    constexpr float N = 0.125f, S = 0.375f, L = 0.625f, K = 0.875f;

    std::array<float, 16> lengths (KorvaneAudioProcessor& p)
    {
        std::array<float, 16> v {};
        for (int s = 0; s < 16; ++s)
            v[(size_t) s] = p.getStepLength (s);
        return v;
    }

    std::array<float, 16> volumes (KorvaneAudioProcessor& p)
    {
        std::array<float, 16> v {};
        for (int s = 0; s < 16; ++s)
            v[(size_t) s] = p.getStepVolume (s);
        return v;
    }

    // Steps 1..16 get distinct lengths and volumes 0.01 .. 0.16.
    void numberTheSteps (KorvaneAudioProcessor& p)
    {
        const float types[] = { N, S, L, K };
        for (int s = 1; s <= 16; ++s)
        {
            p.setStepLength (s, types[(s - 1) % 4]);
            p.setStepVolume (s, (float) s / 100.0f);
        }
        // Closes the set-up edits as one undo step, so a later undo reverts only the command under
        // test.
        p.beginNewTransaction();
    }
}

TEST (PatternCommands, ShiftRightRotatesTheUsedStepsOfAOneBeatPattern)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    numberTheSteps (p);
    p.setPatternLength (1);
    const auto before = lengths (p);
    // The flags read as lengths, volumes and rightward. With volumes off, only the lengths of the
    // four used steps turn, and old step 4 lands on step 1.
    p.shiftPattern (true, false, true);

    const auto after = lengths (p);
    EXPECT_EQ (after[0], K);
    EXPECT_EQ (after[1], N);
    EXPECT_EQ (after[2], S);
    EXPECT_EQ (after[3], L);
    for (size_t s = 4; s < 16; ++s)
        EXPECT_EQ (after[s], before[s]);
    EXPECT_EQ (volumes (p)[0], 0.01f) << "volumes untouched";
}

TEST (PatternCommands, ShiftLeftSkipsTheFourthStepOfEachTripletBeat)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    numberTheSteps (p);
    p.setPatternLength (2);
    p.setTripletMode (true);
    p.shiftPattern (true, true, false);

    // Used steps 1, 2, 3, 5, 6, 7 rotate left; 4 and 8..16 keep their values.
    const int expectedFrom[16] = { 2, 3, 5, 4, 6, 7, 1, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    const float types[] = { N, S, L, K };
    const auto v = volumes (p);
    const auto l = lengths (p);
    for (int s = 0; s < 16; ++s)
    {
        // expectedFrom[s] names the step whose values land on step s + 1. Step 3 takes step 5
        // because 4 is skipped, and step 7 wraps round to step 1.
        EXPECT_EQ (v[(size_t) s], (float) expectedFrom[s] / 100.0f) << "step " << s + 1;
        EXPECT_EQ (l[(size_t) s], types[(expectedFrom[s] - 1) % 4]) << "step " << s + 1;
    }
}

TEST (PatternCommands, ShiftRightThenLeftRestoresThePatternInTwoUndoSteps)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    numberTheSteps (p);
    p.setTripletMode (true);
    const auto l = lengths (p);
    const auto v = volumes (p);
    // With the default four beats in triplet mode, twelve steps rotate. Each shift is its own undo
    // step, so one undo leaves the right-shifted pattern and a second restores the original.
    p.shiftPattern (true, true, true);
    p.shiftPattern (true, true, false);
    EXPECT_EQ (lengths (p), l);
    EXPECT_EQ (volumes (p), v);
    p.undo();
    EXPECT_NE (volumes (p), v);
    p.undo();
    EXPECT_EQ (volumes (p), v);
}

TEST (PatternCommands, InitAllMakesFourBeatsOfFullShortSteps)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    numberTheSteps (p);
    p.setPatternLength (2);
    p.setTripletMode (true);
    // All three flags reset the length to four beats and every step to a short step at full
    // volume, while triplet mode stays on.
    p.initPattern (true, true, true);
    EXPECT_EQ (p.getSelectedPatternLengthBeats(), 4);
    EXPECT_TRUE (p.getPatternStorage()[0].isTriplet());
    for (int s = 0; s < 16; ++s)
    {
        EXPECT_EQ (p.getStepLength (s), S);
        EXPECT_EQ (p.getStepVolume (s), 1.0f);
    }
}

TEST (PatternCommands, InitVolumeOfAOneBeatPatternSetsOnlyItsFourSteps)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    numberTheSteps (p);
    p.setPatternLength (1);
    // Volumes only, for the used steps: steps 1..4 go to 1.0, and steps 5..16 keep s/100.
    p.initPattern (false, true, false);
    const auto v = volumes (p);
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (v[(size_t) s], s < 4 ? 1.0f : (float) (s + 1) / 100.0f);
    EXPECT_EQ (p.getStepLength (0), N) << "lengths untouched";
}

TEST (PatternCommands, RandomDrawsLengthsThenVolumesByTheWeightedRule)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    p.setPatternLength (1);
    p.setTripletMode (true);
    p.setPatternRandomSeed (1234);
    p.randomizePattern (true, true);

    // The same draws from the same seed: four lengths (a repeat of the previous type is
    // drawn once more), then four volumes.
    juce::Random reference (1234);
    // Mirrors the weights: up to 16 is N, up to 68 is S, up to 84 is L, and above that is K, that
    // is 16, 52, 16 and 16 per cent.
    const auto typeOf = [] (float r) { return r <= 16.0f ? N : r <= 68.0f ? S : r <= 84.0f ? L : K; };
    float previous = -1.0f;
    // All four steps of the one beat are drawn even though triplet mode is on, and every length is
    // drawn before any volume.
    for (int s = 0; s < 4; ++s)
    {
        float type = typeOf (reference.nextFloat() * 100.0f);
        if (type == previous)
            type = typeOf (reference.nextFloat() * 100.0f);
        EXPECT_EQ (p.getStepLength (s), type) << "step " << s + 1;
        previous = type;
    }
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ (p.getStepVolume (s), reference.nextFloat()) << "step " << s + 1;
    // Steps beyond the one beat keep the default volume 1.0.
    for (int s = 4; s < 16; ++s)
        EXPECT_EQ (p.getStepVolume (s), 1.0f);
}

TEST (PatternCommands, RandomStepLengthFollowsTheWeights)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    // A stub target lets randomStepLength run without a processor; the draws never touch a
    // pattern.
    struct Target : PatternCommandTarget
    {
        int getSelectedPattern() const noexcept override { return 0; }
        Pattern::Values getPatternValues (int) const noexcept override { return {}; }
        bool setPatternParameter (int, float) override { return true; }
        void beginNewTransaction() override {}
    } target;
    Pattern::Values clipboard;
    PatternCommands commands (target, clipboard);
    commands.getRandom().setSeed (99);

    std::map<float, int> counts;
    int repeats = 0;
    float previous = -1.0f;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i)
    {
        // A previous of -1 matches no type, so this draw is a single weighted pick and is the only
        // one counted.
        const float t = commands.randomStepLength (-1.0f);
        ++counts[t];
        const float u = commands.randomStepLength (previous);
        repeats += u == previous ? 1 : 0;
        previous = u;
    }
    EXPECT_NEAR (counts[N] / (double) draws, 0.16, 0.01);
    EXPECT_NEAR (counts[S] / (double) draws, 0.52, 0.01);
    EXPECT_NEAR (counts[L] / (double) draws, 0.16, 0.01);
    EXPECT_NEAR (counts[K] / (double) draws, 0.16, 0.01);
    // Repeating the previous type needs both draws to give it: sum of p^2 = 0.3472.
    EXPECT_NEAR (repeats / (double) draws, 0.16 * 0.16 * 3 * 0.16 + 0.52 * 0.52 * 0.52, 0.02);
}

TEST (PatternCommands, PasteBeforeAnyCopyGivesTheInitialClipboard)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    numberTheSteps (p);
    p.setPatternLength (2);
    p.setTripletMode (true);
    // Before any copy the clipboard holds four beats of full-volume short steps, not triplet, so a
    // whole paste switches triplet off.
    p.pastePattern (true, true, true);
    EXPECT_EQ (p.getSelectedPatternLengthBeats(), 4);
    EXPECT_FALSE (p.getPatternStorage()[0].isTriplet());
    for (int s = 0; s < 16; ++s)
    {
        EXPECT_EQ (p.getStepLength (s), S);
        EXPECT_EQ (p.getStepVolume (s), 1.0f);
    }
}

TEST (PatternCommands, PastingAOneBeatCopyReplacesOnlyItsSteps)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    numberTheSteps (p);
    p.setPatternLength (1);
    // A whole copy of a one-beat pattern. Pasting it onto B sets B's length to 1 beat (parameter
    // 0.0) and writes only steps 1..4, leaving B's later steps at their default 1.0.
    p.copyPattern (true, true, true);
    p.selectPattern (1);
    p.pastePattern (true, true, true);
    EXPECT_EQ (p.getSelectedPatternLengthBeats(), 1);
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ (p.getStepVolume (s), (float) (s + 1) / 100.0f);
    for (int s = 4; s < 16; ++s)
        EXPECT_EQ (p.getStepVolume (s), 1.0f);
    EXPECT_EQ (valueOf (p, "PatternLength-B"), 0.0f);
}

TEST (PatternCommands, AShorterVolumeCopyPastesOverTheRestOfAnEarlierCopy)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    numberTheSteps (p);                 // pattern A: 4 beats, volumes 0.01 .. 0.16
    p.copyPattern (true, true, true);
    p.selectPattern (1);
    for (int s = 1; s <= 4; ++s)
        p.setStepVolume (s, 0.5f);
    p.setPatternLength (1);
    // A volume-only copy replaces just the first four clipboard volumes. The other twelve remain
    // from the whole copy of A, and the paste writes all sixteen.
    p.copyPattern (false, true, false); // pattern B: 1 beat of 0.5
    p.selectPattern (2);
    p.pastePattern (false, true, false);

    const auto v = volumes (p);
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (v[(size_t) s], s < 4 ? 0.5f : (float) (s + 1) / 100.0f) << "step " << s + 1;
    EXPECT_EQ (p.getSelectedPatternLengthBeats(), 4) << "not a whole-pattern paste";
}

TEST (PatternCommands, CopyQuantisesLengthsIntoTheClipboard)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    // In the clipboard 0.3 quantises to S and 0.74 to L, while the untouched volume stays 1.0.
    p.setStepLength (1, 0.3f);
    p.setStepLength (2, 0.74f);
    p.copyPattern (true, false, false);
    EXPECT_EQ (p.getClipboardPattern().lengthType[0], S);
    EXPECT_EQ (p.getClipboardPattern().lengthType[1], L);
    EXPECT_EQ (p.getClipboardPattern().volume[0], 1.0f);
}

TEST (PatternCommands, ABeatCopiesFourStepsAndLeavesTheClipboardShape)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    numberTheSteps (p);
    p.setStepLength (9, K);
    // The second argument picks lengths when true and volumes when false; beat 2, counted from
    // zero, is steps 9..12.
    p.copyBeat (2, false);
    p.copyBeat (2, true);
    EXPECT_EQ (p.getClipboardPattern().lengthBeats, 4);
    EXPECT_FALSE (p.getClipboardPattern().triplet);
    p.pasteBeat (0, false);
    p.pasteBeat (0, true);

    for (int j = 0; j < 4; ++j)
    {
        EXPECT_EQ (p.getStepVolume (j), (float) (9 + j) / 100.0f);
        EXPECT_EQ (p.getStepLength (j), p.getStepLength (8 + j));
    }
    EXPECT_EQ (p.getStepVolume (4), 0.05f);
    // Undoing only the length paste brings step 1 back to N while the volume paste stays.
    p.undo();
    EXPECT_EQ (p.getStepLength (0), N);
    EXPECT_EQ (p.getStepVolume (0), 0.09f) << "each pasted row is its own step";
    EXPECT_EQ (p.getStepVolume (8), 0.09f);

    p.copyBeat (7, true);    // no such beat
    p.pasteBeat (-1, true);
    // Starting at step index 14, only steps 15 and 16 are written, taking 0.09 and 0.10; the
    // out-of-range beat copy and paste above change nothing.
    p.pasteSteps (true, true, 14, 40); // slots beyond 16 are skipped
    EXPECT_EQ (p.getStepVolume (14), 0.09f);
    EXPECT_EQ (p.getStepVolume (15), 0.10f);
}

TEST (PatternCommands, TripletModeAndLengthSetTheirParameters)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    p.selectPattern (7);
    p.setTripletMode (true);
    EXPECT_EQ (valueOf (p, "TripletMode-H"), 1.0f);
    // 1, 2 and 4 beats map to 0, 0.5 and 1; 3 and 0 leave the value at 1.0.
    const std::pair<int, float> lengthsToValues[] = { { 1, 0.0f }, { 2, 0.5f }, { 4, 1.0f }, { 3, 1.0f }, { 0, 1.0f } };
    for (auto [beats, value] : lengthsToValues)
    {
        p.setPatternLength (beats);
        EXPECT_EQ (valueOf (p, "PatternLength-H"), value) << beats;
    }
    EXPECT_TRUE (p.isPresetModified());
}
