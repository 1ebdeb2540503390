/*
 * Checks the 28-entry factory bank against a fixed list of names in order. A parameterised test
 * loads each position after pushing all 300 parameters away from their defaults. After the load,
 * exactly the preset's listed overrides must be set, every other parameter must be at its default,
 * and the 16 step lengths must match the preset's letter string. Further tests check the bank's
 * order, a few presets' volumes, pattern length and triplet state, and that editing a loaded
 * preset leaves its stored definition untouched.
 */
#include "entry/ThisPlugin.h"
#include "PresetTestSupport.h"
#include "presets/FactoryPresets.h"

#include <map>

using namespace korvane;
using namespace korvane::testing;

namespace
{
    // Names in bank order. Entry n must match definitions()[n], the processor's name list and the
    // current name after loading n.
    const char* const bankOrder[28] = {
        "Default", "House Rhythm 01 + Echo", "House Rhythm 02 + Echo", "TranceGate 01 + Echo", "TranceGate 02 + Echo",
        "TranceGate 03 + Echo", "TranceGate 04 + Echo", "TranceGate 05 + Echo", "Groove Rhythm 01 + Echo",
        "Groove Rhythm 02 + Echo", "Like A SideChain 01", "Like A SideChain 02", "Like A SideChain 02 + Echo",
        "Like A SideChain 03", "Simple Triplet 01 + Echo", "Simple Triplet 02 + Echo", "DarkSide Triplet",
        "Isolate Snare/Clap", "Isolate Snare/Clap + Echo", "Isolate Offbeat", "Isolate Offbeat + Echo", "Reggaeton",
        "Reggaeton + Echo", "Tremolo 8th", "Tremolo 4th", "Psychodelic Echo", "Slight Volume Modulation + Echo", "Init",
    };

    // Maps a step-length letter to its stored value: N gives 0.125, L gives 0.625 and K gives
    // 0.875; any other letter gives 0.375.
    float codeOf (juce::juce_wchar letter)
    {
        return letter == 'N' ? 0.125f : letter == 'L' ? 0.625f : letter == 'K' ? 0.875f : 0.375f;
    }

    class FactoryBank : public ::testing::TestWithParam<int> {};
}

TEST_P (FactoryBank, LoadingAPresetSetsItsOverridesAndDefaultsEverywhereElse)
{
    const int position = GetParam();
    const auto& preset = FactoryPresets::definitions()[(size_t) position];
    ASSERT_STREQ (preset.name, bankOrder[position]);

    KorvaneAudioProcessor p { thisPlugin::setup() };
    // Move every parameter away from its default first, so the load has to set all of them.
    for (int i = 0; i < 300; ++i)
        p.getParameterList().setParameter (i, 0.999f);
    p.loadFactoryPreset (position);

    EXPECT_EQ (p.getCurrentPresetName(), bankOrder[position]);
    EXPECT_EQ (p.getCurrentPresetIndex(), position);
    EXPECT_TRUE (p.isCurrentPresetFactory());
    EXPECT_EQ (p.getSelectedPattern(), 0);

    std::map<juce::String, float> expected;
    // Override values are stored as text and parsed as numbers. Any parameter not named among them
    // must equal its default after the load.
    for (const auto& [name, text] : FactoryPresets::overridesOf (preset))
        expected[name] = (float) text.getDoubleValue();

    for (int i = 0; i < 300; ++i)
    {
        const auto name = p.getParameterList().getParameterName (i);
        const auto found = expected.find (name);
        const float want = found != expected.end() ? found->second : p.getParameterList().getParameterDefaultValue (i);
        EXPECT_EQ (p.getParameterList().getParameter (i), want) << name;
    }

    // Spaces only group the letters. Once they are removed, exactly 16 letters must remain, one
    // per step.
    const auto letters = juce::String (preset.stepLengths).removeCharacters (" ");
    ASSERT_EQ (letters.length(), 16);
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (p.getStepLength (s), codeOf (letters[s])) << "step " << s + 1;

    const auto record = p.getFactoryPresetNames();
    EXPECT_EQ (record[position], bankOrder[position]);
}

INSTANTIATE_TEST_SUITE_P (AllTwentyEight, FactoryBank, ::testing::Range (0, 28));

TEST (FactoryPresets, TheBankHoldsTwentyEightPresetsInOrder)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    const auto names = p.getFactoryPresetNames();
    ASSERT_EQ (names.size(), 28);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ (names[i], bankOrder[i]);
}

TEST (FactoryPresets, SpotChecksOfTheBank)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    for (int s : { 2, 6, 10, 14 })
        EXPECT_EQ (p.getStepLength (s), 0.875f) << "Default: StepLink on steps 3, 7, 11, 15";
    EXPECT_EQ (p.getStepLength (0), 0.375f);

    p.loadFactoryPreset (13);
    EXPECT_EQ (p.getSelectedPatternLengthBeats(), 1);
    // Preset 13 is one beat long, and its step volumes ramp 0, 0.33, 0.66, 1.
    EXPECT_EQ (p.getStepVolume (0), 0.0f);
    EXPECT_EQ (p.getStepVolume (1), 0.33f);
    EXPECT_EQ (p.getStepVolume (2), 0.66f);
    EXPECT_EQ (p.getStepVolume (3), 1.0f);

    p.loadFactoryPreset (14);
    EXPECT_TRUE (p.getPatternStorage()[0].isTriplet());
    EXPECT_EQ (p.getSelectedPatternLengthBeats(), 1);
    EXPECT_EQ (valueOf (p, "EchoActive"), 1.0f);

    p.loadFactoryPreset (1);
    EXPECT_EQ (valueOf (p, "Release"), 0.3f);
    EXPECT_EQ (valueOf (p, "EchoTypeNormal"), 0.2f);
    EXPECT_EQ (p.getStepLength (0), 0.625f);
    EXPECT_EQ (p.getStepLength (1), 0.125f);

    // The last entry, "Init", sets every parameter to its default.
    p.loadFactoryPreset (27);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ (p.getParameterList().getParameter (i), p.getParameterList().getParameterDefaultValue (i));
}

TEST (FactoryPresets, LoadingLeavesTheFactoryRecordAsItWas)
{
    KorvaneAudioProcessor p { thisPlugin::setup() };
    p.loadFactoryPreset (3);
    // Reloading preset 3 after editing Mix brings back its 1.0, so the edit did not change the
    // stored definition.
    edit (p, "Mix", 0.2f);
    p.loadFactoryPreset (3);
    EXPECT_EQ (valueOf (p, "Mix"), 1.0f);
}
