// The gate envelope heard on rendered audio: with a constant input of 1.0, mix 1 and make-up
// gain 1, the output is the envelope level (plus noise of at most 0.00001).
#include "GateRenderer.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace
{
constexpr float noStep = 0.125f, shortStep = 0.375f, longStep = 0.625f, stepLink = 0.875f;
constexpr float tolerance = 1.0e-4f;

struct PlainGate : GateRenderer
{
    explicit PlainGate (double rate = 48000.0) : GateRenderer (rate)
    {
        setPlainEnvelope();
        set ("LongStepLength", 1.0f); // a LongStep's gate is one whole step
    }
};
}

TEST (GateEnvelope, MinimumAttackAndReleaseFollowTheSampleRate)
{
    struct Case { double rate; int samplesPerStep; int minAttack; int minRelease; };
    for (const auto c : { Case { 48000.0, 6000, 96, 192 }, Case { 96000.0, 12000, 192, 384 } })
    {
        PlainGate r (c.rate);
        r.setSteps ({ longStep });
        const auto out = r.render (3 * c.samplesPerStep)[0];
        const auto& env = r.processor.getPipeline().getEnvelope();
        EXPECT_EQ (env.getMinAttack(), c.minAttack);
        EXPECT_EQ (env.getMinRelease(), c.minRelease);

        // A linear ramp to full level in minAttack samples, held for the rest of the step.
        EXPECT_NEAR (out[0], 1.0f / (float) c.minAttack, tolerance);
        EXPECT_NEAR (out[(size_t) c.minAttack / 2 - 1], 0.5f, tolerance);
        EXPECT_NEAR (out[(size_t) c.minAttack - 1], 1.0f, tolerance);
        EXPECT_NEAR (out[(size_t) c.samplesPerStep - 1], 1.0f, tolerance);

        // One step after the note, a release to 5 % in minRelease samples, then silence.
        const size_t releaseStart = (size_t) c.samplesPerStep;
        const float factor = std::pow (0.05f, 1.0f / (float) c.minRelease);
        EXPECT_NEAR (out[releaseStart], factor, tolerance);
        EXPECT_NEAR (out[releaseStart + (size_t) c.minRelease], std::pow (0.05f, (float) (c.minRelease + 1) / (float) c.minRelease), tolerance);
        EXPECT_LE (std::abs (out[releaseStart + (size_t) c.minRelease + 1]), noiseBound);
        EXPECT_LE (std::abs (out[(size_t) (3 * c.samplesPerStep - 1)]), noiseBound);
    }
}

TEST (GateEnvelope, ARunOfLongStepsHoldsTheLevelUnlessSwingDelaysTheNextNote)
{
    PlainGate r;
    r.setSteps (std::vector<float> (16, longStep));
    auto out = r.render (16 * 6000)[0];
    float lowest = 1.0f;
    for (size_t i = 96; i < out.size(); ++i)
        lowest = std::min (lowest, out[i]);
    EXPECT_NEAR (lowest, 1.0f, tolerance); // every retrigger starts from 1 with slope 0

    PlainGate swung;
    swung.set ("Swing", 1.0f); // odd steps wait half a step
    swung.setSteps (std::vector<float> (16, longStep));
    out = swung.render (2 * 6000)[0];
    EXPECT_NEAR (out[5999], 1.0f, tolerance);
    EXPECT_LT (out[6000], 1.0f); // released one step after the note, before the late next one
    EXPECT_LE (std::abs (out[8999]), noiseBound);
    EXPECT_NEAR (out[9000], 1.0f / 96.0f, tolerance);
}

TEST (GateEnvelope, LinkedStepsAreOneNoteEndedByTheFollowingShortStep)
{
    PlainGate r;
    r.set ("Sustain", 0.5f);
    r.setSteps ({ stepLink, stepLink, shortStep, noStep });
    const auto out = r.render (4 * 6000)[0];

    EXPECT_NEAR (out[95], 1.0f, tolerance);          // the one attack
    EXPECT_NEAR (out[1000], 0.5f, tolerance);        // decayed to the sustain level
    for (size_t i : { 5999u, 6000u, 6100u, 11999u, 12000u, 12100u, 14698u })
        EXPECT_NEAR (out[i], 0.5f, tolerance) << i;  // no attack at the link or the ShortStep

    // The ShortStep's gate counts from its own note: 6000 x 0.9f x 0.5 = 2699.9999, truncated.
    EXPECT_LT (out[12000 + 2699], 0.5f);
    EXPECT_LE (std::abs (out[12000 + 2699 + 193]), noiseBound);
}

TEST (GateEnvelope, ALinkIntoANoStepReleasesOneStepAfterTheLinkWithoutWaitingForSwing)
{
    PlainGate r;
    r.set ("Sustain", 0.5f);
    r.set ("Swing", 1.0f);
    r.setSteps ({ stepLink, noStep });
    const auto out = r.render (2 * 6000)[0];
    EXPECT_NEAR (out[5999], 0.5f, tolerance);
    EXPECT_NEAR (out[6000], 0.5f * std::pow (0.05f, 1.0f / 192.0f), tolerance);
    EXPECT_LE (std::abs (out[6000 + 193]), noiseBound);
}

TEST (GateEnvelope, ALinkAfterAShortStepStartsANewAttack)
{
    PlainGate r;
    r.setSteps ({ shortStep, stepLink });
    const auto out = r.render (2 * 6000)[0];
    EXPECT_LE (std::abs (out[5999]), noiseBound);
    EXPECT_NEAR (out[6000], 1.0f / 96.0f, tolerance);
    EXPECT_NEAR (out[6095], 1.0f, tolerance);
}

TEST (GateEnvelope, AHoldLongerThanTheGateDelaysTheRelease)
{
    PlainGate r;
    r.set ("Hold", 1.0f); // two steps
    r.setSteps ({ shortStep });
    const auto out = r.render (3 * 6000)[0];
    EXPECT_NEAR (out[2700], 1.0f, tolerance);  // the ShortStep's own gate has passed
    EXPECT_NEAR (out[11999], 1.0f, tolerance);
    EXPECT_LT (out[12000], 1.0f);
    EXPECT_LE (std::abs (out[12000 + 193]), noiseBound);
}

TEST (GateEnvelope, ALinkedNoteOfAnotherVolumeGlidesToItOverTheDecayTime)
{
    PlainGate r;
    r.setSteps ({ stepLink, shortStep }, { 1.0f, 0.5f });
    const auto out = r.render (2 * 6000)[0];
    EXPECT_NEAR (out[5999], 1.0f, tolerance);
    EXPECT_NEAR (out[6000], 1.0f - 0.5f / 192.0f, tolerance);
    EXPECT_NEAR (out[6000 + 95], 0.75f, 0.003f);
    EXPECT_NEAR (out[6000 + 191], 0.5f, tolerance);
    EXPECT_NEAR (out[6000 + 1000], 0.5f, tolerance);
}

TEST (GateEnvelope, ChangingTheAttackActsOnTheNextNoteOnly)
{
    PlainGate r;
    r.setSteps ({ longStep, longStep, longStep }, { 0.5f, 1.0f, 1.0f });
    auto out = r.render (3000)[0];
    r.set ("Attack", 1.0f); // two steps: 12000 samples
    const auto rest = r.render (9000)[0];
    out.insert (out.end(), rest.begin(), rest.end());

    EXPECT_NEAR (out[5999], 0.5f, tolerance);                                 // the sounding note kept its attack
    EXPECT_NEAR (out[6000 + 2999], 0.5f + 0.5f * 3000.0f / 12000.0f, tolerance); // the next note ramps over two steps
}

TEST (GateEnvelope, ZeroLengthsAndTinyStepsNeverProduceNonFiniteLevels)
{
    // 200 Hz gives a minimum attack of 0 samples; 6000 BPM gives 2-sample steps.
    GateRenderer r (200.0, 2, 64);
    r.set ("Attack", 0.0f);
    r.set ("Release", 0.0f);
    r.bpm = 6000.0;
    r.setSteps ({ longStep, stepLink, shortStep, noStep, longStep });
    const auto out = r.render (4000);
    for (const auto& channel : out)
        for (float x : channel)
            ASSERT_TRUE (std::isfinite (x));
    EXPECT_EQ (r.processor.getPipeline().getEnvelope().getMinAttack(), 0);
}

TEST (GateEnvelope, StepsOfHundredsOfMillionsOfSamplesGiveAFullRelease)
{
    // Below about 0.004 BPM a step holds more samples than 8 x step fits in an int; the
    // release is then as long as the envelope allows, never zero.
    GateEnvelope envelope;
    envelope.setSampleRate (48000.0);
    GateEnvelope::Shape shape;
    shape.release = 1.0f;
    shape.shortStepLength = 0.0f; // the gate closes at once, so the release starts at once
    const int hugeStep = 400000000;
    envelope.noteDue (shortStep, 1.0f, noStep, hugeStep, shape);
    for (int i = 0; i < 4 && envelope.getState() != GateEnvelope::State::Release; ++i)
        envelope.advance (shortStep, 1.0f, shortStep, hugeStep, shape);
    ASSERT_EQ (envelope.getState(), GateEnvelope::State::Release);
    EXPECT_EQ (envelope.getReleaseLength(), 1073741824);
}
