// Korvane MIDI's key modes through the processor, as a host plays it: a momentary key's pattern
// plays while it is held and the pattern before returns on its switch timing; in gate mode a key
// starts its pattern on its note, the audio passes untouched while no key is held, the echo rings
// on, and the way in and out is a click-free fade. Onsets to the sample at every block size.
// At 120 BPM and 48 kHz a step is 6000 samples, a beat 24000.
#include "GateRenderer.h"
#include "KorvaneMidiSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

using namespace korvane;
using korvane::testing::GateRenderer;
using korvane::testing::korvaneMidi;

namespace
{
constexpr juce::int64 step = 6000, beat = 24000;
constexpr int keyA = 36, keyB = 37, keyC = 38;
const float noStep = 0.125f, shortStep = 0.375f;
const int fadeLength = PassThroughFade::lengthFor (48000.0);

struct KeyRig
{
    KeyRig (int block, PatternKeyMode mode, PatternSwitchTiming timing = PatternSwitchTiming::nextBeat)
        : r (48000.0, 2, block, korvaneMidi())
    {
        r.setPlainEnvelope();
        r.setSteps ({});   // A silent
        auto s = r.processor.getMidiPatternSettings();
        s.timing = timing;
        s.keyMode = mode;
        r.processor.setMidiPatternSettings (s);
    }

    // Pattern 0..7's sixteen step types.
    void setPattern (int pattern, const std::function<float (int)>& typeOfStep)
    {
        for (int s = 0; s < 16; ++s)
            r.set (PluginParameterList::stepLengthName (s + 1, pattern), typeOfStep (s));
    }

    void press (juce::int64 sample, int key) { r.midiEvents.emplace_back (sample, juce::MidiMessage::noteOn (1, key, (juce::uint8) 100)); }
    void release (juce::int64 sample, int key, bool asVelocityZero = false)
    {
        r.midiEvents.emplace_back (sample, asVelocityZero ? juce::MidiMessage::noteOn (1, key, (juce::uint8) 0)
                                                          : juce::MidiMessage::noteOff (1, key));
    }

    GateRenderer r;
};

// Samples within [from, to) where the output goes from quiet to loud.
std::vector<juce::int64> onsetsIn (const std::vector<float>& out, juce::int64 from, juce::int64 to)
{
    std::vector<juce::int64> found;
    for (auto i = (size_t) std::max<juce::int64> (from, 1); i < (size_t) to && i < out.size(); ++i)
        if (std::abs (out[i]) > 0.01f && std::abs (out[i - 1]) <= 0.01f)
            found.push_back ((juce::int64) i);
    return found;
}

// Where a ShortStep's gate opens counted from the step's first sample (the envelope's own delay).
juce::int64 gateDelay()
{
    KeyRig rig (512, PatternKeyMode::latch);
    rig.r.processor.playPattern (1);
    const auto out = rig.r.render (step)[0];
    return GateRenderer::firstAbove (out, 0, 0.01f);
}
} // namespace

TEST (MidiKeyModes, AMomentaryKeyPlaysWhileHeldAndThePatternBeforeReturnsOnItsBoundary)
{
    // B sounds on every step, C on every other step (the even samples' steps), A not at all.
    // B is held from 7000 to 91000, C on top of it from 43000 to 70000.
    const juce::int64 delay = gateDelay();
    ASSERT_GE (delay, 0);
    struct Case { PatternSwitchTiming timing; juce::int64 bFrom; };
    const Case cases[] = {
        { PatternSwitchTiming::nextStep, 2 * step },
        { PatternSwitchTiming::nextBeat, beat },
    };
    for (const int block : { 64, 512, 4096 })
        for (const auto& c : cases)
        {
            KeyRig rig (block, PatternKeyMode::momentary, c.timing);
            rig.setPattern (2, [] (int s) { return s % 2 == 0 ? shortStep : noStep; });
            rig.press (7000, keyB);
            rig.press (43000, keyC);
            rig.release (70000, keyC);
            rig.release (91000, keyB, true);
            const auto out = rig.r.render (4 * beat + 2 * step)[0];

            // C lands at 48000 (step 9, a beat), B again at 72000, A at 96000.
            std::vector<juce::int64> expected;
            for (juce::int64 t = c.bFrom; t < 2 * beat; t += step)
                expected.push_back (t + delay);
            for (juce::int64 t = 2 * beat; t < 3 * beat; t += 2 * step)
                expected.push_back (t + delay);
            for (juce::int64 t = 3 * beat; t < 4 * beat; t += step)
                expected.push_back (t + delay);
            EXPECT_EQ (onsetsIn (out, 0, (juce::int64) out.size()), expected) << "block " << block << ", timing " << (int) c.timing;
            EXPECT_EQ (rig.r.processor.getPlayingPattern(), 0);
        }
}

TEST (MidiKeyModes, LatchedKeysStayWhenReleased)
{
    const juce::int64 delay = gateDelay();
    for (const int block : { 64, 512, 4096 })
    {
        KeyRig rig (block, PatternKeyMode::latch);
        rig.press (7000, keyB);
        rig.release (9000, keyB);
        const auto out = rig.r.render (2 * beat)[0];
        std::vector<juce::int64> expected;
        for (juce::int64 t = beat; t < 2 * beat; t += step)
            expected.push_back (t + delay);
        EXPECT_EQ (onsetsIn (out, 0, 2 * beat), expected) << "block " << block;
    }
}

TEST (MidiKeyModes, InGateModeAKeyStartsItsPatternOnItsNoteAndTheLastReleasePassesTheAudio)
{
    // Constant 1.0 in. B sounds on every step but its first and ninth, C on its steps 2, 4, 6 ...; both
    // start from their step 1 on the note. B is held from s1, C on top from s2 to r1 (B plays on
    // at once, at the same place in the bar), B is let go at r2.
    const juce::int64 delay = gateDelay();
    const juce::int64 s1 = 10000, s2 = s1 + 3 * step + 2500, r1 = s2 + 4 * step, r2 = s2 + 7 * step + 5800;
    std::vector<juce::int64> expected { s1 + step, s1 + 2 * step, s1 + 3 * step, s2 + step, s2 + 3 * step,
                                        r1, r1 + step, r1 + 2 * step, r1 + 3 * step };
    for (auto& t : expected)
        t += delay;

    for (const int block : { 64, 512, 4096 })
        for (const auto timing : { PatternSwitchTiming::nextBeat, PatternSwitchTiming::endOfPattern })
        {
            KeyRig rig (block, PatternKeyMode::gate, timing);
            rig.setPattern (1, [] (int s) { return s == 0 || s == 8 ? noStep : shortStep; });
            rig.setPattern (2, [] (int s) { return s % 2 == 1 ? shortStep : noStep; });
            rig.press (s1, keyB);
            rig.press (s2, keyC);
            rig.release (r1, keyC);
            rig.release (r2, keyB);
            const auto out = rig.r.render (r2 + 2 * step)[0];
            const auto where = "block " + std::to_string (block) + ", timing " + std::to_string ((int) timing);

            // Untouched before the first press; from the note's sample on, the fade to the
            // closed gate of B's step 1.
            EXPECT_NEAR (out[(size_t) s1 - 1], 1.0f, 1.0e-4f) << where;
            for (int k = 0; k <= fadeLength; ++k)
                ASSERT_NEAR (out[(size_t) (s1 + k)], 1.0f - PassThroughFade::shareAt (k + 1, fadeLength), 1.0e-4f) << where << ", " << k;

            EXPECT_EQ (onsetsIn (out, s1 + fadeLength, r2), expected) << where;

            // The last release fades back to the untouched audio from its sample on.
            EXPECT_LT (std::abs (out[(size_t) r2 - 1]), 1.0e-4f) << where;
            for (int k = 0; k < fadeLength; ++k)
                ASSERT_NEAR (out[(size_t) (r2 + k)], 1.0f - PassThroughFade::shareAt (fadeLength - 1 - k, fadeLength), 1.0e-4f) << where << ", " << k;
            for (auto i = (size_t) (r2 + fadeLength); i < out.size(); ++i)
                ASSERT_NEAR (out[i], 1.0f, 1.0e-4f) << where << ", sample " << i;
        }
}

TEST (MidiKeyModes, WithNoKeyHeldTheAudioPassesAsThroughBypassAndTheEchoRingsOut)
{
    // Everything on that changes the sound: with no key held in gate mode the output is the
    // input, as with BYPASS on.
    auto shape = [] (GateRenderer& r)
    {
        for (const char* name : { "LowpassActive", "DriveActive", "EchoActive" })
            r.set (name, 1.0f);
        r.set ("InputGain", 0.8f);
        r.set ("OutputGain", 0.3f);
        r.set ("LowpassCutoff", 0.2f);
    };
    const auto sine = [] (int c, juce::int64 i) { return 0.5f * std::sin ((float) i * (c == 0 ? 0.03f : 0.05f)); };

    KeyRig gate (512, PatternKeyMode::gate);
    shape (gate.r);
    gate.r.processor.playPattern (1);
    const auto passed = gate.r.render (beat, sine);

    KeyRig bypassed (512, PatternKeyMode::latch);
    shape (bypassed.r);
    bypassed.r.set ("Bypass", 1.0f);
    const auto bypass = bypassed.r.render (beat, sine);
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < passed[(size_t) c].size(); ++i)
            ASSERT_NEAR (passed[(size_t) c][i], bypass[(size_t) c][i], 2.5f * korvane::testing::noiseBound) << "channel " << c << ", sample " << i;

    // B, sounding on its first four steps, held over a beat with the echo on. After the release
    // the echo hears nothing new: its repeats are the same whether the input goes on or falls
    // silent, and they are heard.
    const juce::int64 press = 3000, release = press + beat + 3000;
    auto render = [&] (bool inputGoesOn)
    {
        KeyRig rig (512, PatternKeyMode::gate);
        rig.setPattern (1, [] (int s) { return s < 4 ? shortStep : noStep; });
        rig.r.set ("EchoActive", 1.0f);
        rig.r.set ("EchoFeedback", 0.6f);
        rig.press (press, keyB);
        rig.release (release, keyB);
        return rig.r.render (release + 3 * beat, [&] (int, juce::int64 i) { return inputGoesOn || i < release ? 1.0f : 0.0f; })[0];
    };
    const auto goesOn = render (true);
    const auto silent = render (false);
    float tail = 0.0f;
    for (auto i = (size_t) (release + fadeLength); i < goesOn.size(); ++i)
    {
        ASSERT_NEAR (goesOn[i] - 1.0f, silent[i], 1.0e-4f) << "sample " << i;
        tail = std::max (tail, std::abs (silent[i]));
    }
    EXPECT_GT (tail, 0.05f) << "the repeats ring out";
}

TEST (MidiKeyModes, GoingInAndOutOfTheGateIsClickFree)
{
    // Sines from the lowest note of a bass guitar (E1) up, through a gate that stays closed, so
    // the output is nothing but the fades: keys pressed and let go at random samples, also in the
    // middle of a fade. No output sample may differ from the one before by more than the input's
    // own largest step.
    std::mt19937 random (34);
    for (const double frequency : { 41.2, 100.0, 440.0, 1000.0, 3000.0 })
        for (const int block : { 64, 512 })
        {
            KeyRig rig (block, PatternKeyMode::gate, PatternSwitchTiming::atOnce);
            rig.setPattern (1, [] (int) { return noStep; });
            rig.setPattern (2, [] (int) { return noStep; });
            juce::int64 t = 500;
            std::vector<juce::int64> changes;
            for (int k = 0; k < 40; ++k)
            {
                const int key = k % 3 == 0 ? keyC : keyB;
                rig.press (t, key);
                changes.push_back (t);
                t += (juce::int64) (random() % (k % 4 == 0 ? 200u : 3000u)) + 1;   // every fourth let go mid-fade
                rig.release (t, key);
                changes.push_back (t);
                t += (juce::int64) (random() % (k % 5 == 0 ? 150u : 4000u)) + 1;
            }
            const double w = 2.0 * juce::MathConstants<double>::pi * frequency / 48000.0;
            const auto input = [w] (int c, juce::int64 i) { return (float) (0.7 * std::sin (w * (double) i + c)); };
            const auto out = rig.r.render (t + 1000, input);

            for (int c = 0; c < 2; ++c)
            {
                float inputStep = 0.0f;
                for (juce::int64 i = 1; i < t + 1000; ++i)
                    inputStep = std::max (inputStep, std::abs (input (c, i) - input (c, i - 1)));
                // Over the whole render, and within the fades alone (for the figure printed).
                float outputStep = 0.0f, fadeStep = 0.0f;
                juce::int64 at = 0;
                for (size_t i = 1; i < out[(size_t) c].size(); ++i)
                {
                    const float d = std::abs (out[(size_t) c][i] - out[(size_t) c][i - 1]);
                    if (d > outputStep)
                    {
                        outputStep = d;
                        at = (juce::int64) i;
                    }
                    for (const auto change : changes)
                        if ((juce::int64) i >= change && (juce::int64) i <= change + fadeLength)
                            fadeStep = std::max (fadeStep, d);
                }
                EXPECT_LE (outputStep, inputStep + 2.0f * korvane::testing::noiseBound)
                    << frequency << " Hz, block " << block << ", channel " << c << ", at sample " << at;
                std::printf ("click test: %g Hz, block %d, channel %d: largest step in the fades %.6f, the input's own %.6f (%.3f)\n",
                             frequency, block, c, (double) fadeStep, (double) inputStep, (double) (fadeStep / inputStep));
            }
        }
}

TEST (MidiKeyModes, WithoutATempoTheGateModeStillPassesAndFades)
{
    // A host that reports no tempo: the gate stands open, a held key hears the effects (here
    // the output gain), no key the untouched audio, with the same fade at the note's sample.
    for (const int block : { 64, 512, 4096 })
    {
        KeyRig rig (block, PatternKeyMode::gate);
        rig.r.set ("OutputGain", 0.25f);
        rig.r.beforeBlock = [] (korvane::testing::TestPlayHead& head, juce::int64, int) { head.position = juce::nullopt; };
        const juce::int64 press = 5000, release = 9000;
        rig.press (press, keyB);
        rig.release (release, keyB);
        const auto out = rig.r.render (12000)[0];
        const float held = out[(size_t) release - 1];
        EXPECT_LT (held, 0.9f);
        EXPECT_GT (held, 0.01f);
        EXPECT_NEAR (out[(size_t) press - 1], 1.0f, 1.0e-4f) << block;
        for (int k = 0; k < fadeLength; ++k)
        {
            const float goingIn = PassThroughFade::shareAt (k + 1, fadeLength);
            const float goingOut = PassThroughFade::shareAt (fadeLength - 1 - k, fadeLength);
            ASSERT_NEAR (out[(size_t) (press + k)], 1.0f - goingIn + goingIn * held, 1.0e-4f) << block << ", " << k;
            ASSERT_NEAR (out[(size_t) (release + k)], 1.0f - goingOut + goingOut * held, 1.0e-4f) << block << ", " << k;
        }
        EXPECT_NEAR (out[(size_t) (release + fadeLength)], 1.0f, 1.0e-4f) << block;
        EXPECT_EQ (rig.r.processor.getPlayingPattern(), 1);
    }
}

TEST (MidiKeyModes, ANewKeyModeForgetsTheKeysHeld)
{
    // B held in gate mode, then the mode set to latch: B plays on (the gate's own output), and
    // its later release asks nothing.
    KeyRig rig (512, PatternKeyMode::gate, PatternSwitchTiming::atOnce);
    rig.press (1000, keyB);
    rig.r.render (2000);
    EXPECT_EQ (rig.r.processor.getPipeline().getKeyPlayer().keysHeld(), 1);
    auto s = rig.r.processor.getMidiPatternSettings();
    s.keyMode = PatternKeyMode::latch;
    rig.r.processor.setMidiPatternSettings (s);
    rig.release (2500, keyB);
    rig.press (2600, keyA);
    rig.r.render (1000);
    EXPECT_EQ (rig.r.processor.getPipeline().getKeyPlayer().keysHeld(), 0);
    EXPECT_EQ (rig.r.processor.getPlayingPattern(), 0) << "a latched key";
    EXPECT_FALSE (rig.r.processor.getPipeline().getKeyPlayer().passesThrough());
}
