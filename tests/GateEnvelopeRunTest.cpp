// The envelope worked in runs (the stretches between phase changes as tight loops) must give,
// bit for bit, the levels and state of advancing it one sample at a time.
#include "processor/GateEnvelope.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace korvane;

TEST (GateEnvelope, ARunGivesTheLevelsOfSampleBySampleAdvances)
{
    // A fixed seed makes every run draw the same configurations, so a failure can be reproduced by
    // its config and event numbers.
    std::mt19937 rng (20261214);
    const float codes[] = { StepCode::noStep, StepCode::shortStep, StepCode::longStep, StepCode::stepLink };
    const int stepLengths[] = { 6000, 5512, 1, 2, 7, 96, 24000, 250 };
    auto unit = [&rng] { return std::uniform_real_distribution<float> (0.0f, 1.0f) (rng); };
    // Picks 0, 1 or a random value with equal odds, so the shape's edge values turn up often
    // rather than almost never.
    auto extreme = [&] { const float v[] = { 0.0f, 1.0f, unit() }; return v[rng() % 3]; };

    long long samplesCompared = 0;
    for (int config = 0; config < 300; ++config)
    {
        GateEnvelope sampleBySample, inRuns;
        for (auto* e : { &sampleBySample, &inRuns })
            e->setSampleRate (config % 3 == 0 ? 44100.0 : 48000.0);

        GateEnvelope::Shape shape;
        // A product of extremes is exactly 0 or 1 often and otherwise leans towards small values,
        // which brings in very short phases.
        shape.attack = extreme() * extreme();
        shape.hold = extreme() * extreme();
        shape.decay = extreme() * extreme();
        shape.sustain = extreme();
        shape.release = extreme() * extreme() * extreme();
        shape.shortStepLength = unit();
        shape.longStepLength = unit();
        // Step lengths of 1, 2 and 7 samples push phases shorter than a run.
        const int S = stepLengths[rng() % 8];

        for (int event = 0; event < 40; ++event)
        {
            // Two events in three trigger a note, with identical arguments on both envelopes, so
            // they start each run in the same state.
            if (rng() % 3 != 0)
            {
                const float type = codes[1 + rng() % 3], volume = extreme(), previous = codes[rng() % 4];
                sampleBySample.noteDue (type, volume, previous, S, shape);
                inRuns.noteDue (type, volume, previous, S, shape);
            }

            // A run of samples within one step: its type, volume and the last triggered type.
            const float T = codes[rng() % 4], V = extreme(), last = codes[rng() % 4];
            // One run in four is up to 20000 samples long, the rest up to 400, so runs both span
            // many phase changes and end inside one.
            const int length = 1 + (int) (rng() % (rng() % 4 == 0 ? 20000u : 400u));
            std::vector<float> levels ((size_t) length);
            inRuns.advanceRun (T, V, last, S, shape, levels.data(), length);
            for (int i = 0; i < length; ++i)
            {
                const float expected = sampleBySample.advance (T, V, last, S, shape);
                // Exact equality: runs must match bit for bit, not within a tolerance; the test
                // stops at the first mismatch.
                if (levels[(size_t) i] != expected)
                {
                    ADD_FAILURE() << "config " << config << ", event " << event << ", sample " << i << " of " << length
                                  << ": run gave " << levels[(size_t) i] << ", sample by sample " << expected;
                    return;
                }
            }
            // State and level must also agree, since the next run or note starts from them.
            ASSERT_EQ (inRuns.getState(), sampleBySample.getState()) << "config " << config << ", event " << event;
            ASSERT_EQ (inRuns.getLevel(), sampleBySample.getLevel());
            samplesCompared += length;
        }
    }
    EXPECT_GT (samplesCompared, 1000000);
}
