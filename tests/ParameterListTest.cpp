/*
 * Checks the plug-in's parameter list and what one parameter change sets in motion. A bare
 * PluginParameterList covers names, host index order, reserved and invalid slots, defaults, value
 * text and the dropping of non-finite values. A KorvaneAudioProcessor built from
 * thisPlugin::setup() covers what a setParameter call reaches beyond the list: the editor flags,
 * the derived engine values and the quantised pattern storage. Parameters are addressed by index,
 * looked up through indexOf by exact name.
 */
#include "entry/ThisPlugin.h"
#include "processor/EngineLaws.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "processor/PluginParameterList.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvane;

namespace
{
// One row of the value-to-text table: the parameter name, the normalised value to set, and the
// text the list must then report.
struct TextCase
{
    const char* name;
    float value;
    const char* text;
};

// Prints a row readably in gtest failure output; argument-dependent lookup finds it because it
// shares TextCase's namespace.
void PrintTo (const TextCase& c, std::ostream* os) { *os << c.name << "=" << c.value << " reads " << c.text; }

class ValueTextTable : public testing::TestWithParam<TextCase> {};
} // namespace

// A fresh list for each row, so each text depends only on the one value set; ASSERT_GE stops the
// row on an unknown name instead of indexing -1.
TEST_P (ValueTextTable, ParameterShowsTheTextOfItsRule)
{
    PluginParameterList list;
    const auto c = GetParam();
    const int index = list.indexOf (c.name);
    ASSERT_GE (index, 0) << c.name;
    list.setParameter (index, c.value);
    EXPECT_EQ (list.getParameterText (index), juce::String (c.text)) << c.name << " at " << c.value;
}

// Rows sit on the edges of each rule. Mix 0.125 and 0.135 pin halfway rounding (12.5 reads 12,
// 13.5 reads 14). Switches turn ON only above 0.5. PatternSelect steps every 1/7, so 0.14 is still
// A. ShortStepLength reads at least 1 %. LongStepLength maps 0..1 to 50..100 %, so 0.9 reads 95 %.
// EchoFeedback scales by 0.9, so 0.4 reads 36 %. Attack reads the square, and Swing 0.15 reads 2 %
// (0.0225).
INSTANTIATE_TEST_SUITE_P (EveryKindAndBoundary, ValueTextTable, testing::Values (
    TextCase { "Mix", 0.0f, "0 %" }, TextCase { "Mix", 0.125f, "12 %" }, TextCase { "Mix", 0.135f, "14 %" },
    TextCase { "Mix", 1.0f, "100 %" }, TextCase { "StepVolume-16-H", 0.5f, "50 %" },
    TextCase { "Attack", 0.5f, "25 %" }, TextCase { "Swing", 0.15f, "2 %" }, TextCase { "Release", 1.0f, "100 %" },
    TextCase { "ShortStepLength", 0.0f, "1 %" }, TextCase { "ShortStepLength", 1.0f, "100 %" },
    TextCase { "ShortStepLength", 0.9f, "90 %" },
    TextCase { "LongStepLength", 0.0f, "50 %" }, TextCase { "LongStepLength", 1.0f, "100 %" },
    TextCase { "LongStepLength", 0.9f, "95 %" },
    TextCase { "EchoFeedback", 0.0f, "0 %" }, TextCase { "EchoFeedback", 1.0f, "90 %" }, TextCase { "EchoFeedback", 0.4f, "36 %" },
    TextCase { "TimeOffset", 0.5f, "+/-0 %" }, TextCase { "TimeOffset", 0.0f, "-50 %" },
    TextCase { "TimeOffset", 1.0f, "+50 %" }, TextCase { "TimeOffset", 0.51f, "+1 %" }, TextCase { "TimeOffset", 0.49f, "-1 %" },
    TextCase { "LowpassActive", 0.5f, "OFF" }, TextCase { "LowpassActive", 0.51f, "ON" },
    TextCase { "TripletMode-A", 0.5f, "OFF" }, TextCase { "EchoPingPong", 1.0f, "ON" },
    TextCase { "Bypass", 0.0f, "BYPASS OFF" }, TextCase { "Bypass", 1.0f, "BYPASS ACTIVE" },
    TextCase { "MuteAll", 0.0f, "NO MUTE-ALL" }, TextCase { "MuteAll", 0.9f, "MUTE-ALL ACTIVE" },
    TextCase { "DriveInputGain", 0.0f, "0.0dB" }, TextCase { "DriveInputGain", 1.0f, "+24.0dB" },
    TextCase { "DriveInputGain", 0.5f, "+12.0dB" },
    TextCase { "OutputGain", 0.5f, "+/-0dB" }, TextCase { "OutputGain", 0.25f, "-6.0dB" },
    TextCase { "OutputGain", 0.75f, "+6.0dB" }, TextCase { "InputGain", 0.0f, "-24.0dB" },
    TextCase { "MakeUpGain", 1.0f, "+24.0dB" }, TextCase { "DriveOutputGain", 0.6f, "+1.0dB" },
    TextCase { "PatternSelect", 0.0f, "A" }, TextCase { "PatternSelect", 0.14f, "A" },
    TextCase { "PatternSelect", 1.0f / 7.0f, "B" }, TextCase { "PatternSelect", 1.0f, "H" },
    TextCase { "EchoTypeNormal", 0.16666667f, "1/16" }, TextCase { "EchoTypeNormal", 0.2f, "1/8" },
    TextCase { "EchoTypeNormal", 0.5f, "3/16" }, TextCase { "EchoTypeNormal", 0.5001f, "1/4" },
    TextCase { "EchoTypeTriplet", 0.8f, "1/8T" }, TextCase { "EchoTypeTriplet", 0.9f, "2/8T" },
    TextCase { "PatternLength-C", 0.0f, "1 Beat" }, TextCase { "PatternLength-C", 0.25f, "2 Beats" },
    TextCase { "PatternLength-C", 0.75f, "4 Beats" },
    TextCase { "StepLength-05-C", 0.1f, "NoStep" }, TextCase { "StepLength-05-C", 0.3f, "ShortStep" },
    TextCase { "StepLength-05-C", 0.5f, "LongStep" }, TextCase { "StepLength-05-C", 0.75f, "StepLink" }));

// There are 350 slots, and the first 300 carry names: 28 globals (0..27), then eight pattern
// blocks of 34. Each block holds PatternLength, TripletMode and 16 StepLength/StepVolume pairs, so
// A spans 28..61, B starts at 62 and H ends at 28 + 8 × 34 − 1 = 299. The loop checks that indexOf
// inverts getParameterName on every named slot, which also rules out duplicate names.
TEST (ParameterList, RegistersThreeHundredNamesInHostIndexOrder)
{
    PluginParameterList list;
    EXPECT_EQ (list.getNumParameters(), 350);
    EXPECT_EQ (list.getParameterName (0), "Bypass");
    EXPECT_EQ (list.getParameterName (27), "PatternSelect");
    EXPECT_EQ (list.getParameterName (28), "PatternLength-A");
    EXPECT_EQ (list.getParameterName (29), "TripletMode-A");
    EXPECT_EQ (list.getParameterName (30), "StepLength-01-A");
    EXPECT_EQ (list.getParameterName (31), "StepVolume-01-A");
    EXPECT_EQ (list.getParameterName (61), "StepVolume-16-A");
    EXPECT_EQ (list.getParameterName (62), "PatternLength-B");
    EXPECT_EQ (list.getParameterName (299), "StepVolume-16-H");

    for (int i = 0; i < 300; ++i)
        EXPECT_EQ (list.indexOf (list.getParameterName (i)), i);
}

// Slots 300..349 exist for the host but stay inert: a fixed name, zero value and default, and
// empty text.
TEST (ParameterList, ReservedAndInvalidIndicesGiveNeutralResults)
{
    PluginParameterList list;
    for (int index : { 300, 349 })
    {
        EXPECT_EQ (list.getParameterName (index), "reserved");
        EXPECT_EQ (list.getParameter (index), 0.0f);
        EXPECT_EQ (list.getParameterDefaultValue (index), 0.0f);
        EXPECT_TRUE (list.getParameterText (index).isEmpty());
    }
    EXPECT_EQ (list.getParameterName (-1), "invalid parameter");
    EXPECT_EQ (list.getParameterName (350), "invalid parameter");
    EXPECT_EQ (list.indexOf ("Nonexistent"), -1);
    EXPECT_EQ (list.indexOf ("swing"), -1); // names match exactly

    // Writes to a reserved or negative index are dropped without raising the values-changed flag.
    list.setParameter (320, 0.7f);
    list.setParameter (-1, 0.7f);
    EXPECT_EQ (list.getParameter (320), 0.0f);
    EXPECT_FALSE (list.testAndClearValuesChanged());
}

// Each default must also be the live value of a fresh list; StepLength-07-D starts at 0.375, the
// value short steps are stored as.
TEST (ParameterList, DefaultsMatchTheRegistrationTable)
{
    PluginParameterList list;
    const std::pair<const char*, float> defaults[] = {
        { "Bypass", 0.0f }, { "MuteAll", 0.0f }, { "InputGain", 0.5f }, { "Mix", 1.0f }, { "OutputGain", 0.5f },
        { "Attack", 0.0f }, { "Hold", 0.22f }, { "Decay", 0.22f }, { "Sustain", 0.95f }, { "Release", 0.17f },
        { "Swing", 0.15f }, { "MakeUpGain", 0.5f }, { "TimeOffset", 0.5f }, { "ShortStepLength", 0.9f },
        { "LongStepLength", 0.9f }, { "LowpassActive", 0.0f }, { "LowpassCutoff", 1.0f }, { "LowpassReso", 0.0f },
        { "DriveActive", 0.0f }, { "DriveInputGain", 0.0f }, { "DriveOutputGain", 0.5f }, { "EchoActive", 0.0f },
        { "EchoLevel", 0.4f }, { "EchoFeedback", 0.4f }, { "EchoTypeNormal", 0.4f }, { "EchoTypeTriplet", 0.9f },
        { "EchoPingPong", 1.0f }, { "PatternSelect", 0.0f }, { "PatternLength-H", 1.0f }, { "TripletMode-H", 0.0f },
        { "StepLength-07-D", 0.375f }, { "StepVolume-07-D", 1.0f } };

    for (const auto& [name, value] : defaults)
    {
        EXPECT_EQ (list.getParameterDefaultValue (list.indexOf (name)), value) << name;
        EXPECT_EQ (list.getParameter (list.indexOf (name)), value) << name;
    }
}

TEST (ParameterList, SetRaisesTheThreeEditorFlagsOnce)
{
    // The value flag is the list's; the preset-name and undo notices are the plug-in's.
    KorvaneAudioProcessor p { thisPlugin::setup() };
    auto& list = p.getParameterList();
    auto& notices = p.getEditorNotices();
    // The flags are cleared first because constructing the processor may already have raised them.
    list.testAndClearValuesChanged();
    notices.testAndClearPresetNameChanged();
    notices.testAndClearUndoStateChanged();

    list.setParameter (3, 0.2f);
    EXPECT_TRUE (list.testAndClearValuesChanged());
    // testAndClear both reads and resets, so a single change is reported exactly once.
    EXPECT_FALSE (list.testAndClearValuesChanged());
    EXPECT_TRUE (notices.testAndClearPresetNameChanged());
    EXPECT_TRUE (notices.testAndClearUndoStateChanged());
    EXPECT_FALSE (list.testAndClearSampleRateChanged());
    EXPECT_FLOAT_EQ (list.getParameter (3), 0.2f);
}

// Both NaN and infinity are dropped, so index 3 keeps its starting value of 1.0.
TEST (ParameterList, NonFiniteValuesNeverReachTheList)
{
    PluginParameterList list;
    list.setParameter (3, std::nanf (""));
    list.setParameter (3, INFINITY);
    EXPECT_EQ (list.getParameter (3), 1.0f);
}

// The checked points are these: 0.5 gives exactly 1.0, the ends give ±24 dB, and the quarter
// points give ±6 dB, as a square law on the distance from the centre gives ((0.25 / 0.5)² × 24 =
// 6). The drive input law instead starts at unity for 0 and reaches +24 dB at 1.
TEST (GainLaw, IsExactUnityAtTheCentreAndSquareLawAround)
{
    EXPECT_EQ (gainLawLinear (0.5f), 1.0f);
    EXPECT_NEAR (gainLawDecibels (0.25f), -6.0, 1e-9);
    EXPECT_NEAR (gainLawDecibels (0.75f), 6.0, 1e-9);
    EXPECT_NEAR (gainLawLinear (0.25f), std::pow (10.0, -6.0 / 20.0), 1e-6);
    EXPECT_NEAR (gainLawLinear (0.0f), std::pow (10.0, -24.0 / 20.0), 1e-6);
    EXPECT_NEAR (gainLawLinear (1.0f), std::pow (10.0, 24.0 / 20.0), 1e-5);
    EXPECT_EQ (driveInputGainLinear (0.0f), 1.0f);
    EXPECT_NEAR (driveInputGainLinear (1.0f), std::pow (10.0, 24.0 / 20.0), 1e-5);
}

// Each set is followed at once by a read, so engine values must be updated inside setParameter.
// TimeOffset 0.25 gives (0.25 − 0.5) × 2 = −0.5. OutputGain 0.25 gives 10^(−6/20) ≈ 0.501187.
// EchoTypeNormal moves from 0.75 beats to 1 beat just above 0.5. PatternSelect 1/7 already gives 1
// while 0.14 gives 0.
TEST (EngineValues, FollowEveryParameterChange)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    auto& list = processor.getParameterList();
    const auto& e = processor.getEngineParameters();
    auto set = [&] (const char* name, float v) { list.setParameter (list.indexOf (name), v); };

    set ("Attack", 0.5f);          EXPECT_FLOAT_EQ (e.attack.get(), 0.25f);
    set ("Release", 0.5f);         EXPECT_FLOAT_EQ (e.release.get(), 0.125f);
    set ("TimeOffset", 0.25f);     EXPECT_FLOAT_EQ (e.timeOffset.get(), -0.5f);
    set ("LongStepLength", 0.0f);  EXPECT_FLOAT_EQ (e.longStepLength.get(), 0.5f);
    set ("EchoFeedback", 1.0f);    EXPECT_FLOAT_EQ (e.echoFeedback.get(), 0.9f);
    set ("OutputGain", 0.25f);     EXPECT_NEAR (e.outputGain.get(), 0.501187f, 1e-5);
    set ("EchoTypeNormal", 0.5f);  EXPECT_EQ (e.echoBeatsNormal.get(), 0.75);
    set ("EchoTypeNormal", 0.5001f); EXPECT_EQ (e.echoBeatsNormal.get(), 1.0);
    set ("EchoTypeTriplet", 0.7f); EXPECT_DOUBLE_EQ (e.echoBeatsTriplet.get(), 1.0 / 3.0);
    set ("LowpassCutoff", 0.3f);   EXPECT_EQ (e.lowpassCutoff.get(), (double) 0.3f);
    set ("Bypass", 0.51f);         EXPECT_TRUE (e.bypass.get());
    set ("PatternSelect", 0.14f);  EXPECT_EQ (e.selectedPattern.get(), 0);
    set ("PatternSelect", 1.0f / 7.0f); EXPECT_EQ (e.selectedPattern.get(), 1);
    set ("PatternSelect", 1.0f);   EXPECT_EQ (e.selectedPattern.get(), 7);
    set ("PatternSelect", 1.5f);   EXPECT_EQ (e.selectedPattern.get(), 7); // beyond H is ignored
}

// end is the host-range limit the value lies beyond: 1 for 2 and 1e6, 0 for −3 and −1e30. Each
// gain must equal its law at that limit, so out-of-range input is clamped before the law.
TEST (EngineValues, GainsOutsideTheHostRangeStayAtTheEndsOfTheLaw)
{
    // Hosts may send values beyond 0..1; the gains must not grow without bound (or to NaN).
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    auto& list = processor.getParameterList();
    const auto& e = processor.getEngineParameters();
    for (const float v : { 2.0f, 1.0e6f, -3.0f, -1.0e30f })
    {
        const float end = v > 1.0f ? 1.0f : 0.0f;
        for (const char* name : { "OutputGain", "MakeUpGain", "InputGain", "DriveOutputGain" })
            list.setParameter (list.indexOf (name), v);
        list.setParameter (list.indexOf ("DriveInputGain"), v);
        EXPECT_EQ (e.outputGain.get(), gainLawLinear (end)) << v;
        EXPECT_EQ (e.makeUpGain.get(), gainLawLinear (end)) << v;
        EXPECT_EQ (e.inputGain.get(), gainLawLinear (end)) << v;
        EXPECT_EQ (e.driveOutputGain.get(), gainLawLinear (end)) << v;
        EXPECT_EQ (e.driveInputGain.get(), driveInputGainLinear (end)) << v;
    }
}

// The list keeps the raw value while pattern storage holds the quantised one. StepLength 0.3 reads
// ShortStep and stores 0.375; 0.75 stores 0.875, 0.0 stores 0.125 and 0.6 stores 0.625.
// patterns[2] is pattern C and stepLength(4) is step 05, both counted from zero.
TEST (PatternStorage, QuantisesStepTypesAndLengthsButKeepsTheParameterValue)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    auto& list = processor.getParameterList();
    const auto& patterns = processor.getPatternStorage();
    const int step = list.indexOf ("StepLength-05-C");

    list.setParameter (step, 0.3f);
    EXPECT_EQ (list.getParameter (step), 0.3f);
    EXPECT_EQ (list.getParameterText (step), "ShortStep");
    EXPECT_EQ (patterns[2].stepLength (4), 0.375f);

    list.setParameter (step, 0.75f);
    EXPECT_EQ (list.getParameterText (step), "StepLink");
    EXPECT_EQ (patterns[2].stepLength (4), 0.875f);

    list.setParameter (step, 0.0f);
    EXPECT_EQ (patterns[2].stepLength (4), 0.125f);
    list.setParameter (step, 0.6f);
    EXPECT_EQ (patterns[2].stepLength (4), 0.625f);

    const int length = list.indexOf ("PatternLength-G");
    // PatternLength switches at 0.25 and 0.75; a value just below either still gives the shorter
    // length.
    for (auto [value, beats] : { std::pair { 0.0f, 1 }, { 0.2499f, 1 }, { 0.25f, 2 }, { 0.7499f, 2 }, { 0.75f, 4 } })
    {
        list.setParameter (length, value);
        EXPECT_EQ (patterns[6].beats(), beats) << value;
    }

    const int triplet = list.indexOf ("TripletMode-B");
    list.setParameter (triplet, 0.5f);
    EXPECT_TRUE (patterns[1].isTriplet()); // plays as triplet although it reads "OFF"
    EXPECT_EQ (list.getParameterText (triplet), "OFF");

    // Step volumes are stored unquantised.
    list.setParameter (list.indexOf ("StepVolume-16-H"), 0.33f);
    EXPECT_EQ (patterns[7].stepVolume (15), 0.33f);
}
