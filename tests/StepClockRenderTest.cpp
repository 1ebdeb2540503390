// The step clock heard on rendered audio: a constant input of 1.0 through the gate shows every
// note as the sample where the output leaves silence.
#include "GateRenderer.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace
{
constexpr float shortStep = 0.375f, longStep = 0.625f, noStep = 0.125f;

// The samples where notes begin: each sample where the output rises out of silence.
std::vector<juce::int64> noteStarts (const std::vector<float>& out)
{
    std::vector<juce::int64> starts;
    bool silent = true;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const bool sounding = std::abs (out[i]) > 1.0e-4f;
        if (sounding && silent)
            starts.push_back ((juce::int64) i);
        silent = ! sounding;
    }
    return starts;
}

// Steps with volumes (k + 1) / 16, so that the level a note reaches names its step.
std::vector<float> numberedVolumes()
{
    std::vector<float> v;
    for (int s = 0; s < 16; ++s)
        v.push_back ((float) (s + 1) / 16.0f);
    return v;
}

// The step indices heard at a quarter of each of count steps.
std::vector<int> stepsHeard (const std::vector<float>& out, int samplesPerStep, int count)
{
    std::vector<int> steps;
    for (int k = 0; k < count; ++k)
        steps.push_back ((int) std::lround (out[(size_t) (k * samplesPerStep + samplesPerStep / 4)] * 16.0f) - 1);
    return steps;
}
}

TEST (StepClock, DefaultPatternOpensTheGateOnEveryStepWithSwingOnOddSteps)
{
    // Defaults: 16 ShortSteps, Swing 0.15 (0.0225 engine value): odd steps wait
    // round(0.0225 x 0.5 x 6000) = 68 samples. 6000 samples per step at 120 BPM and 48 kHz.
    GateRenderer r;
    r.setSteps (std::vector<float> (16, shortStep), std::vector<float> (16, 1.0f)); // the registration defaults
    const auto out = r.render (16 * 6000 + 100)[0];

    std::vector<juce::int64> expected;
    for (int s = 0; s < 17; ++s)
        expected.push_back (s * 6000 + (s % 2 == 1 ? 68 : 0));
    EXPECT_EQ (noteStarts (out), expected);

    // A 96-sample attack to full level, the gate closed well before the next step.
    EXPECT_NEAR (out[0], 1.0f / 96.0f, 1.0e-4f);
    EXPECT_NEAR (out[95], 1.0f, 1.0e-4f);
    EXPECT_LE (std::abs (out[6067]), noiseBound);
}

TEST (StepClock, SineThroughDefaultsIsGatedAtTheStepPositions)
{
    GateRenderer r;
    r.setSteps (std::vector<float> (16, shortStep), std::vector<float> (16, 1.0f));
    auto sine = [] (int, juce::int64 i) { return (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (double) i / 48000.0); };
    const auto out = r.render (4 * 6000, sine);
    for (int s = 0; s < 4; ++s)
    {
        const juce::int64 start = s * 6000 + (s % 2 == 1 ? 68 : 0);
        if (start > 0) // the gate is closed just before each later step opens
        {
            EXPECT_LE (std::abs (out[0][(size_t) start - 1]), noiseBound) << "step " << s;
        }
        // After attack, hold and decay the sustain level 0.95, until the gate closes at 2700.
        for (int k = 1600; k < 2700; k += 97)
            EXPECT_NEAR (out[0][(size_t) (start + k)], sine (0, start + k) * 0.95f, 1.0e-4f) << "step " << s;
        EXPECT_LE (std::abs (out[0][(size_t) start + 3200]), noiseBound);
    }
}

TEST (StepClock, StraightAndTripletStepLengthsAndTheStepsPlayed)
{
    struct Case { bool triplet; float patternLength; int samplesPerStep; std::vector<int> steps; };
    const Case cases[] = {
        { false, 1.0f, 6000, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1 } },
        { false, 0.0f, 6000, { 0, 1, 2, 3, 0, 1, 2, 3, 0 } },
        { false, 0.5f, 6000, { 0, 1, 2, 3, 4, 5, 6, 7, 0, 1 } },
        { true, 0.5f, 8000, { 0, 1, 2, 4, 5, 6, 0, 1, 2, 4 } },
        { true, 1.0f, 8000, { 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0 } },
    };

    for (const auto& c : cases)
    {
        GateRenderer r;
        r.setPlainEnvelope();
        r.set ("TripletMode-A", c.triplet ? 1.0f : 0.0f);
        r.set ("PatternLength-A", c.patternLength);
        r.setSteps (std::vector<float> (16, shortStep), numberedVolumes());
        const int count = (int) c.steps.size();
        const auto out = r.render ((juce::int64) count * c.samplesPerStep)[0];
        EXPECT_EQ (stepsHeard (out, c.samplesPerStep, count), c.steps) << "triplet " << c.triplet << " length " << c.patternLength;
        EXPECT_EQ (r.processor.getPipeline().getClock().getSamplesPerStepInt(), c.samplesPerStep);
    }
}

TEST (StepClock, SwingTimeOffsetAndDawTimingOffsetDelayTheNotes)
{
    struct Case { const char* what; float swing; float timeOffset; int dawOffset; std::vector<juce::int64> starts; };
    const Case cases[] = {
        { "swing 1 delays odd steps by half a step", 1.0f, 0.5f, 0, { 0, 9000, 12000, 21000 } },
        { "swing 0.25 (value 0.5) delays odd steps by an eighth of a step", 0.5f, 0.5f, 0, { 0, 6750, 12000, 18750 } },
        { "time offset +1 plays half a step later", 0.0f, 1.0f, 0, { 3000, 9000, 15000, 21000 } },
        // The first step's note was due half a step before playback began, and has ended.
        { "time offset -1 plays half a step earlier", 0.0f, 0.0f, 0, { 3000, 9000, 15000, 21000 } },
        { "DAW timing offset of 100 samples", 0.0f, 0.5f, 100, { 100, 6100, 12100, 18100 } },
    };

    for (const auto& c : cases)
    {
        GateRenderer r;
        r.setPlainEnvelope();
        r.set ("Swing", c.swing);
        r.set ("TimeOffset", c.timeOffset);
        if (c.dawOffset != 0)
        {
            r.processor.setInternalValue ("viDawTimingOffsetState", 1.0);
            r.processor.setInternalValue ("viDawTimingOffsetInSamples", c.dawOffset);
        }
        r.setSteps (std::vector<float> (16, shortStep));
        const auto out = r.render (24000)[0];
        EXPECT_EQ (noteStarts (out), c.starts) << c.what;
    }
}

TEST (StepClock, LoopingBackWhilePlayingDoesNotMoveThePatternButATempoChangeReAnchors)
{
    GateRenderer r;
    r.setPlainEnvelope();
    r.setSteps (std::vector<float> (16, shortStep), numberedVolumes());

    // The host jumps back to 0 after 2.5 beats; the pattern carries on counting.
    r.beforeBlock = [] (TestPlayHead& head, juce::int64 pos, int)
    {
        double ppq = (double) pos / 24000.0;
        if (ppq >= 2.5) ppq -= 2.5;
        head.position = TestPlayHead::playingAt (120.0, ppq);
    };
    auto out = r.render (16 * 6000)[0];
    EXPECT_EQ (stepsHeard (out, 6000, 16), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }));

    // A tempo change anchors at the host's position: at 1.5 beats (step 6) with the new tempo.
    GateRenderer t;
    t.setPlainEnvelope();
    t.setSteps (std::vector<float> (16, shortStep), numberedVolumes());
    t.blockSize = 6000;
    t.beforeBlock = [] (TestPlayHead& head, juce::int64 pos, int)
    {
        head.position = pos < 12000 ? TestPlayHead::playingAt (120.0, (double) pos / 24000.0)
                                    : TestPlayHead::playingAt (60.0, 1.5 + (double) (pos - 12000) / 48000.0);
    };
    out = t.render (12000 + 3 * 12000)[0];
    EXPECT_EQ (t.processor.getBpm(), 60.0);
    EXPECT_EQ (std::lround (out[12000 + 3000] * 16.0f) - 1, 6);
    EXPECT_EQ (std::lround (out[12000 + 12000 + 3000] * 16.0f) - 1, 7);
}

TEST (TransportFollower, PublishesBothStatesInTheFirstBlockAndFollowsTheHost)
{
    GateRenderer r;
    auto& values = r.processor.getInternalValues();
    while (values.popChanged() >= 0) {}

    r.playing = false;
    r.render (512);
    EXPECT_EQ (values.getValue ("viIsPlayingState"), juce::var (false));
    EXPECT_EQ (values.getValue ("viIsRunningState"), juce::var (true)); // auto-run
    std::vector<int> changed;
    for (int i; (i = values.popChanged()) >= 0;)
        changed.push_back (i);
    EXPECT_NE (std::find (changed.begin(), changed.end(), (int) InternalValueStore::isPlayingState), changed.end());
    EXPECT_NE (std::find (changed.begin(), changed.end(), (int) InternalValueStore::isRunningState), changed.end());

    r.playing = true;
    r.render (512);
    EXPECT_TRUE (r.processor.isHostPlaying());
    EXPECT_EQ (values.getValue ("viIsPlayingState"), juce::var (true));

    // Host stops with auto-run off: the gate stops and the signal passes ungated.
    r.processor.setInternalValue ("viAutoRunInStopMode", false);
    r.playing = false;
    const auto out = r.render (6000)[0];
    EXPECT_FALSE (r.processor.isHostPlaying());
    EXPECT_EQ (values.getValue ("viIsRunningState"), juce::var (false));
    EXPECT_NEAR (out[3500], 1.0f, 1.0e-4f); // between notes, the ungated input
}

TEST (TransportFollower, HostThatNeverReportsPlayingIsJudgedByItsPosition)
{
    GateRenderer r;
    r.processor.setInternalValue ("viAutoRunInStopMode", false);
    double ppq = 0.0;
    r.beforeBlock = [&ppq] (TestPlayHead& head, juce::int64, int) { head.position = TestPlayHead::playingAt (120.0, ppq, false); };

    r.render (512);
    EXPECT_FALSE (r.processor.isHostPlaying()); // position unchanged
    ppq = 4.0;
    r.render (512);
    EXPECT_FALSE (r.processor.isHostPlaying()); // relocated while standing still
    ppq = 4.02;
    r.render (512);
    EXPECT_TRUE (r.processor.isHostPlaying()); // moving
    ppq = 4.04;
    r.render (512);
    EXPECT_TRUE (r.processor.isHostPlaying());
    r.render (512);
    EXPECT_TRUE (r.processor.isHostPlaying()); // one repeated position is no stop
    r.render (512);
    EXPECT_FALSE (r.processor.isHostPlaying()); // stood still
}

TEST (TransportFollower, APositionRepeatedForOneBlockNeitherStopsNorRestartsTheGate)
{
    // A host that never reports playing moves on in real time, but hands over one block's
    // position twice. The gate sounds as under a host that never repeats (but for the output
    // noise): no step is triggered again mid-step and the pattern does not shift.
    const auto renderWithRepeatAt = [] (int repeatedBlock)
    {
        GateRenderer r;
        r.setPlainEnvelope();
        r.set ("Attack", 0.3f); // a note sounded again mid-step would rise from its sustain
        r.set ("Decay", 0.3f);
        r.set ("Sustain", 0.4f);
        r.setSteps (std::vector<float> (16, longStep), numberedVolumes());
        r.processor.setInternalValue ("viAutoRunInStopMode", true);
        int block = 0;
        r.beforeBlock = [&] (TestPlayHead& head, juce::int64 position, int)
        {
            const auto shown = block++ == repeatedBlock ? position - 512 : position;
            head.position = TestPlayHead::playingAt (120.0, 1.0 + (double) shown / 24000.0, false);
        };
        return r.render (40 * 512)[0];
    };
    const auto steady = renderWithRepeatAt (-1);
    for (const int repeated : { 5, 13, 30 })
    {
        const auto out = renderWithRepeatAt (repeated);
        ASSERT_EQ (out.size(), steady.size());
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_NEAR (out[i], steady[i], 2.0f * noiseBound) << "repeat in block " << repeated << ", sample " << i;
    }
}

TEST (StepClock, PressingPlayAlwaysSoundsTheFirstStep)
{
    // Auto-run lets the gate run while the host stands still; whichever step it last played,
    // the host's Play starts the pattern with its first step heard.
    for (const int stoppedBlocks : { 2, 14, 25 }) // in step 0, 1 and 2 when Play is pressed
    {
        GateRenderer r;
        r.setPlainEnvelope();
        r.setSteps (std::vector<float> (16, shortStep), numberedVolumes());
        r.processor.setInternalValue ("viAutoRunInStopMode", true);
        const juce::int64 playFrom = stoppedBlocks * 512;
        r.beforeBlock = [&] (TestPlayHead& head, juce::int64 position, int)
        {
            const bool playing = position >= playFrom;
            head.position = TestPlayHead::playingAt (120.0, playing ? (double) (position - playFrom) / 24000.0 : 0.0, playing);
        };
        const auto out = r.render (playFrom + 2 * 6000)[0];
        EXPECT_LT (out[(size_t) playFrom], 0.002f) << "step 1 rises from silence, not from where the gate stood, after " << stoppedBlocks << " stopped blocks";
        EXPECT_NEAR (out[(size_t) (playFrom + 1500)], 1.0f / 16.0f, 1.0e-3f) << "step 1 heard after " << stoppedBlocks << " stopped blocks";
        EXPECT_NEAR (out[(size_t) (playFrom + 6000 + 1500)], 2.0f / 16.0f, 1.0e-3f) << "then step 2";
    }
}

TEST (StepClock, PlaybackStartedInsideAStepSoundsItsNoteAsItWouldBeByThen)
{
    // Short steps, 6000 samples each at 120 BPM: each note sounds for 2700 samples, then
    // releases. Started 1000 samples into step 3, the gate is where a render from the start is at
    // that sample, hold and decay included; started 4000 samples in, the note is over and the
    // gate stays closed until step 4.
    const auto prepare = [] (GateRenderer& r)
    {
        r.setSteps (std::vector<float> (16, shortStep), numberedVolumes());
        r.set ("Swing", 0.0f);
    };
    GateRenderer fromStart;
    prepare (fromStart);
    const auto reference = fromStart.render (6 * 6000)[0];

    for (const int into : { 1000, 4000 })
    {
        const int startSample = 2 * 6000 + into;
        GateRenderer r;
        prepare (r);
        r.startPpq = startSample / 24000.0;
        const auto out = r.render (2 * 6000)[0];
        float largest = 0.0f;
        for (size_t i = 0; i < out.size(); ++i)
            largest = std::max (largest, std::abs (out[i] - reference[i + (size_t) startSample]));
        EXPECT_LE (largest, 1.0e-4f) << "started " << into << " samples into step 3";
        if (into == 4000)
        {
            EXPECT_EQ (GateRenderer::firstAbove (out, 0, 0.001f), 2000) << "closed until step 4";
        }
    }
}

TEST (StepClock, ATempoChangeThatMovesThePositionPlaysOnFromTheHostsStep)
{
    // A host that reported a ramp's first tempo until the ramp's end, and then the new tempo,
    // is further on than the clock that counted at the first tempo: here the clock is at step 15
    // (3.5 beats) while the host is 0.2 of a step into step 2 of the next bar (4.3 beats), at
    // 100 BPM (7200 samples a step). The steps follow the host at once: step 2 sounds, step 3
    // comes on the host's grid, with no silent stretch until the pattern comes round.
    GateRenderer r (48000.0, 2, 1000);
    r.setPlainEnvelope();
    r.setSteps (std::vector<float> (16, shortStep), numberedVolumes());
    const juce::int64 change = 84000;
    r.beforeBlock = [&] (TestPlayHead& head, juce::int64 position, int)
    {
        head.position = position < change ? TestPlayHead::playingAt (120.0, (double) position / 24000.0)
                                           : TestPlayHead::playingAt (100.0, 4.3 + (double) (position - change) / 28800.0);
    };
    const auto out = r.render (change + 4 * 7200)[0];
    EXPECT_NEAR (out[(size_t) change + 10], 2.0f / 16.0f, 1.0e-3f) << "step 2 at once";
    const auto step3 = change + 5760;
    EXPECT_EQ (GateRenderer::firstAbove (out, step3 - 100, 0.001f), step3);
    EXPECT_NEAR (out[(size_t) step3 + 300], 3.0f / 16.0f, 1.0e-3f);
    EXPECT_NEAR (out[(size_t) step3 + 7200 + 300], 4.0f / 16.0f, 1.0e-3f);
}
