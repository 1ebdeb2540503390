// Korvane MIDI: pattern keys and program changes switch the playing pattern on the boundary the
// switch timing names, sample-exactly and whatever the host's block size; the restart key starts
// the pattern over at its note. At 120 BPM and 48 kHz a step is 6000 samples, a beat 24000.
#include "GateRenderer.h"
#include "KorvaneMidiSetup.h"
#include "presets/StateChunk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace korvane;
using korvane::testing::korvaneMidi;
using korvane::testing::GateRenderer;

namespace
{
constexpr juce::int64 step = 6000, beat = 24000, bar = 96000;

// Pattern A silent (NoSteps), pattern B as it comes: ShortSteps that open the gate at the start
// of every step and close it before the step ends.
struct MidiRig
{
    explicit MidiRig (int block, PatternSwitchTiming timing = PatternSwitchTiming::nextBeat)
        : r (48000.0, 2, block, korvaneMidi())
    {
        r.setPlainEnvelope();
        r.setSteps ({});
        auto s = r.processor.getMidiPatternSettings();
        s.timing = timing;
        r.processor.setMidiPatternSettings (s);
        r.processor.clearUndoHistory();
    }

    void note (juce::int64 sample, int key, int channel = 1)
    {
        r.midiEvents.emplace_back (sample, juce::MidiMessage::noteOn (channel, key, (juce::uint8) 100));
    }

    // Samples where the output goes from quiet to loud.
    std::vector<juce::int64> onsets (juce::int64 length)
    {
        const auto out = r.render (length)[0];
        std::vector<juce::int64> found;
        for (size_t i = 0; i < out.size(); ++i)
            if (std::abs (out[i]) > 0.01f && (i == 0 || std::abs (out[i - 1]) <= 0.01f))
                found.push_back ((juce::int64) i);
        return found;
    }

    GateRenderer r;
};

// Where a ShortStep's gate opens counted from the step's first sample (the envelope's own delay).
juce::int64 gateDelay()
{
    MidiRig rig (512);
    rig.r.processor.playPattern (1);
    const auto found = rig.onsets (step);
    return found.empty() ? -1 : found.front();
}
} // namespace

TEST (MidiPatternSwitch, ASwitchLandsOnTheBoundaryItsTimingNamesAtEveryBlockSize)
{
    const juce::int64 delay = gateDelay();
    ASSERT_GE (delay, 0);

    struct Case { PatternSwitchTiming timing; juce::int64 noteAt, newStepBegins; };
    const Case cases[] = {
        { PatternSwitchTiming::nextStep, 7000, 2 * step },
        { PatternSwitchTiming::nextStep, 2 * step, 2 * step },            // on a boundary: there
        { PatternSwitchTiming::nextStep, 2 * step - 1, 2 * step },
        { PatternSwitchTiming::nextBeat, 7000, beat },
        { PatternSwitchTiming::nextBeat, beat - 1, beat },
        { PatternSwitchTiming::nextBeat, beat + 1, 2 * beat },
        { PatternSwitchTiming::endOfPattern, 7000, bar },                  // pattern A is 4 beats
        { PatternSwitchTiming::endOfPattern, bar + 50, 2 * bar },
    };
    for (const int block : { 64, 512, 4096, 10007 })
        for (const auto& c : cases)
        {
            MidiRig rig (block, c.timing);
            rig.note (c.noteAt, 37);   // C#1: pattern B
            const auto found = rig.onsets (c.newStepBegins + step);
            ASSERT_FALSE (found.empty()) << "block " << block << ", note at " << c.noteAt;
            EXPECT_EQ (found.front(), c.newStepBegins + delay) << "block " << block << ", note at " << c.noteAt;
            EXPECT_EQ (rig.r.processor.getPlayingPattern(), 1);
        }
}

TEST (MidiPatternSwitch, AtOnceSwitchesAsAClickOnThePatternButtonDoesAtThatSample)
{
    for (const juce::int64 noteAt : { (juce::int64) 7000, (juce::int64) 2 * step, (juce::int64) beat + 123 })
    {
        MidiRig midi (1000, PatternSwitchTiming::atOnce);
        midi.note (noteAt, 37);
        const auto switched = midi.r.render (2 * beat)[0];

        // The same switch made between two blocks that meet at the note's sample.
        MidiRig click (1000);
        click.r.render (noteAt);
        click.r.processor.playPattern (1);
        auto clicked = click.r.render (2 * beat - noteAt)[0];

        for (juce::int64 i = noteAt; i < 2 * beat; ++i)
            ASSERT_NEAR (switched[(size_t) i], clicked[(size_t) (i - noteAt)], 1.0e-4f) << "note at " << noteAt << ", sample " << i;
    }
}

TEST (MidiPatternSwitch, TheRestartKeyStartsThePatternOverAtItsNote)
{
    const juce::int64 delay = gateDelay();
    for (const int block : { 64, 512, 4096 })
    {
        MidiRig rig (block, PatternSwitchTiming::nextBeat);
        rig.r.processor.playPattern (1);
        const juce::int64 restartAt = 5 * step + 5700;   // after step 6's gate has closed
        rig.note (restartAt, 44);   // G#1, above the eight pattern keys
        const auto found = rig.onsets (restartAt + 2 * step + 100);
        const std::vector<juce::int64> expected { 0 + delay, step + delay, 2 * step + delay, 3 * step + delay, 4 * step + delay,
                                                  5 * step + delay, restartAt + delay, restartAt + step + delay, restartAt + 2 * step + delay };
        EXPECT_EQ (found, expected) << "block " << block;
    }
}

TEST (MidiPatternSwitch, TheRestartKeyPlaysAPatternStillWaitingForItsBoundary)
{
    const juce::int64 delay = gateDelay();
    MidiRig rig (512, PatternSwitchTiming::endOfPattern);
    rig.note (7000, 37);
    rig.note (9000, 44);
    const auto found = rig.onsets (9000 + step + 100);
    ASSERT_EQ (found.size(), 2u);
    EXPECT_EQ (found[0], 9000 + delay);
    EXPECT_EQ (found[1], 9000 + step + delay);
}

TEST (MidiPatternSwitch, WithoutATempoFromTheHostASwitchTakesEffectAtOnce)
{
    // A host that reports no tempo or position: the gate stands still, so there is no boundary
    // to wait for, and the pattern (and the host's PatternSelect) follows the key at once.
    MidiRig rig (512, PatternSwitchTiming::endOfPattern);
    rig.r.beforeBlock = [] (korvane::testing::TestPlayHead& head, juce::int64, int) { head.position = juce::nullopt; };
    rig.note (100, 39);
    rig.r.render (512);
    EXPECT_EQ (rig.r.processor.getPlayingPattern(), 3);
    EXPECT_EQ (rig.r.processor.getSelectedPattern(), 3);
}

TEST (MidiPatternSwitch, OnlyPatternKeysOnTheChosenChannelSwitch)
{
    struct Case { int channelSetting; juce::MidiMessage message; int playing; };
    const Case cases[] = {
        { MidiPatternSettings::omni, juce::MidiMessage::noteOn (9, 38, (juce::uint8) 90), 2 },
        { 9, juce::MidiMessage::noteOn (9, 38, (juce::uint8) 90), 2 },
        { 9, juce::MidiMessage::noteOn (8, 38, (juce::uint8) 90), 0 },
        { 9, juce::MidiMessage::programChange (9, 5), 5 },
        { 9, juce::MidiMessage::programChange (1, 5), 0 },
        { MidiPatternSettings::omni, juce::MidiMessage::noteOff (1, 38), 0 },
        { MidiPatternSettings::omni, juce::MidiMessage::noteOn (1, 50, (juce::uint8) 90), 0 },
        { MidiPatternSettings::omni, juce::MidiMessage::controllerEvent (1, 1, 64), 0 },
    };
    for (const auto& c : cases)
    {
        MidiRig rig (512, PatternSwitchTiming::atOnce);
        auto s = rig.r.processor.getMidiPatternSettings();
        s.channel = c.channelSetting;
        rig.r.processor.setMidiPatternSettings (s);
        const auto before = rig.r.processor.getAcceptedMidiCount();
        rig.r.midiEvents.emplace_back (100, c.message);
        rig.r.render (512);
        EXPECT_EQ (rig.r.processor.getPlayingPattern(), c.playing) << c.message.getDescription();
        EXPECT_EQ (rig.r.processor.getAcceptedMidiCount() - before, c.playing != 0 ? 1u : 0u) << c.message.getDescription();
    }
}

TEST (MidiPatternSwitch, TheHostsPatternSelectFollowsWithoutAnUndoStepOrEdit)
{
    MidiRig rig (512, PatternSwitchTiming::nextStep);
    const int patternSelect = rig.r.processor.getParameterList().indexOf ("PatternSelect");
    auto* hostParameter = rig.r.processor.getHostParameter (patternSelect);

    struct Listener : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float value) override { heard.push_back (value); }
        void parameterGestureChanged (int, bool) override {}
        std::vector<float> heard;
    } host;
    hostParameter->addListener (&host);

    rig.note (1000, 39);   // pattern D at the next step
    rig.r.render (3000);
    EXPECT_TRUE (host.heard.empty()) << "the switch has not landed yet";
    rig.r.render (4000);
    hostParameter->removeListener (&host);

    ASSERT_EQ (host.heard.size(), 1u);
    EXPECT_EQ (host.heard[0], valueForPattern (3));
    EXPECT_EQ (rig.r.processor.getSelectedPattern(), 3) << "the editor shows the pattern that plays";
    EXPECT_EQ (rig.r.processor.getPlayingPattern(), 3);
    EXPECT_FALSE (rig.r.processor.canUndo());
}

TEST (MidiPatternSwitch, AShorterPatternPlaysOnFromItsOwnStepAtTheSamePlaceInTheBar)
{
    // Pattern B one beat long, switched to at the step after step 10 of pattern A: it plays its
    // own step 3 there and every step after it, though pattern A had played steps numbered
    // higher.
    MidiRig rig (512, PatternSwitchTiming::nextStep);
    rig.r.set ("PatternLength-B", 0.0f);
    rig.note (2 * beat + step + 1000, 37);
    const auto found = rig.onsets (4 * beat);
    std::vector<juce::int64> expected;
    for (juce::int64 t = 2 * beat + 2 * step; t < 4 * beat; t += step)
        expected.push_back (t);
    EXPECT_EQ (found, expected);
}

TEST (MidiPatternSwitch, TripletPatternsSwitchOnTheirOwnGridAndBack)
{
    const juce::int64 delay = gateDelay();
    MidiRig rig (512, PatternSwitchTiming::nextBeat);
    rig.r.set ("TripletMode-B", 1.0f);
    rig.note (1000, 37);            // to B (triplets) at beat 1
    rig.note (beat + 1000, 36);     // back to A (silent) at beat 2
    const auto found = rig.onsets (2 * beat + step);
    const juce::int64 tripletStep = beat / 3;
    const std::vector<juce::int64> expected { beat + delay, beat + tripletStep + delay, beat + 2 * tripletStep + delay };
    EXPECT_EQ (found, expected);
}

TEST (MidiPatternSwitch, KorvaneAndKorvaneMidiReadEachOthersStates)
{
    KorvaneAudioProcessor plain (thisPlugin::setup());
    KorvaneAudioProcessor midi (korvaneMidi());
    const int hold = plain.getParameterList().indexOf ("Hold");

    MidiPatternSettings chosen;
    chosen.lowestKey = 48;
    chosen.channel = 5;
    chosen.timing = PatternSwitchTiming::endOfPattern;
    chosen.keyMode = PatternKeyMode::gate;
    midi.setMidiPatternSettings (chosen);
    midi.getParameterList().setParameter (hold, 0.25f);

    juce::MemoryBlock fromMidi;
    midi.getStateInformation (fromMidi);
    ASSERT_TRUE (plain.restoreState (fromMidi.getData(), (int) fromMidi.getSize()));
    EXPECT_EQ (plain.getParameterList().getParameter (hold), 0.25f);
    EXPECT_EQ (plain.getMidiPatternSettings().keyMode, PatternKeyMode::latch) << "Korvane takes no key mode";

    juce::MemoryBlock fromPlain;
    plain.getParameterList().setParameter (hold, 0.75f);
    plain.getStateInformation (fromPlain);
    EXPECT_FALSE (fromPlain.toString().contains ("midiPattern")) << "Korvane's state is as it always was";

    KorvaneAudioProcessor midi2 (korvaneMidi());
    midi2.setMidiPatternSettings (chosen);
    ASSERT_TRUE (midi2.restoreState (fromPlain.getData(), (int) fromPlain.getSize()));
    EXPECT_EQ (midi2.getParameterList().getParameter (hold), 0.75f);
    EXPECT_TRUE (midi2.getMidiPatternSettings() == chosen) << "Korvane MIDI keeps its own MIDI settings";

    KorvaneAudioProcessor midi3 (korvaneMidi());
    ASSERT_TRUE (midi3.restoreState (fromMidi.getData(), (int) fromMidi.getSize()));
    EXPECT_TRUE (midi3.getMidiPatternSettings() == chosen) << "and takes them from a state of its own";

    // A Korvane MIDI state from before key modes: its keys latch.
    auto older = StateChunk::unwrap (fromMidi.getData(), (int) fromMidi.getSize());
    ASSERT_NE (older, nullptr);
    ASSERT_TRUE (older->hasAttribute ("midiPatternKeyMode"));
    older->removeAttribute ("midiPatternKeyMode");
    juce::MemoryBlock olderChunk;
    StateChunk::wrap (*older, olderChunk);
    KorvaneAudioProcessor midi4 (korvaneMidi());
    midi4.setMidiPatternSettings (chosen);
    ASSERT_TRUE (midi4.restoreState (olderChunk.getData(), (int) olderChunk.getSize()));
    EXPECT_EQ (midi4.getMidiPatternSettings().keyMode, PatternKeyMode::latch);
    EXPECT_EQ (midi4.getMidiPatternSettings().lowestKey, 48);
}

TEST (MidiPatternSwitch, SettingsStateAndTheLightWhileAudioRuns)
{
    // The audio thread plays pattern keys and restarts while the message thread changes the MIDI
    // settings, reads the light's count and what plays, and saves the state, as an editor and
    // a host do.
    MidiRig rig (256, PatternSwitchTiming::nextStep);
    std::atomic<bool> stop { false };
    std::thread audio ([&]
    {
        for (int block = 0; block < 400 && ! stop.load(); ++block)
        {
            rig.r.midiEvents.clear();
            rig.note (rig.r.position + block % 256, 36 + block % 9);
            rig.r.render (256);
        }
    });
    std::uint32_t seen = 0;
    for (int i = 0; i < 200; ++i)
    {
        auto s = rig.r.processor.getMidiPatternSettings();
        s.timing = static_cast<PatternSwitchTiming> (i % numPatternSwitchTimings);
        s.channel = i % 2 == 0 ? MidiPatternSettings::omni : 1;
        rig.r.processor.setMidiPatternSettings (s);
        seen = std::max (seen, rig.r.processor.getAcceptedMidiCount());
        EXPECT_GE (rig.r.processor.getPlayingPattern(), 0);
        juce::MemoryBlock state;
        rig.r.processor.getStateInformation (state);
    }
    stop = true;
    audio.join();
    EXPECT_GT (rig.r.processor.getAcceptedMidiCount(), 0u);
}
