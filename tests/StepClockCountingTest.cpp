// Inside a step the clock counts instead of locating itself from the anchor on every sample.
// Both ways must give the same step, position, notes and beat marks on every sample, whatever
// the tempo, rate, anchor, offsets, swing and pattern length, and however the host cuts blocks.
#include "processor/StepClock.h"

#include <gtest/gtest.h>

#include <random>

using namespace korvane;

namespace
{
struct ClockUnderTest
{
    explicit ClockUnderTest (bool counts) : clock (controls) { clock.setCountsWithinSteps (counts); }
    EngineControls controls;
    StepClock clock;
};

// Anchors a sample position lands exactly on, or a hair either side of, the edges where a
// position snaps to a whole sample.
double anchorNearSnappingEdge (std::mt19937& rng, double samplesPerBeat)
{
    const double edges[] = { 0.0, 1.0e-4, -1.0e-4, 1.0 - 1.0e-4, 0.5 };
    const double hairs[] = { 0.0, 1.0e-9, -1.0e-9, 3.0e-7, -3.0e-7 };
    const double samples = (double) std::uniform_int_distribution<int> (0, 50000000) (rng)
                           + edges[rng() % 5] + hairs[rng() % 5];
    return samples / samplesPerBeat;
}

double randomAnchor (std::mt19937& rng, double samplesPerBeat)
{
    switch (rng() % 5)
    {
        case 0: return 0.0;
        case 1: return std::uniform_real_distribution<double> (0.0, 64.0) (rng);
        case 2: return std::uniform_real_distribution<double> (-6.0, 0.0) (rng);
        case 3: return (double) std::uniform_int_distribution<int> (1000, 2000000) (rng) + std::uniform_real_distribution<double> (0.0, 1.0) (rng);
        default: return anchorNearSnappingEdge (rng, samplesPerBeat);
    }
}

float randomTimeOffset (std::mt19937& rng)
{
    const float exact[] = { -1.0f, -0.5f, 0.0f, 0.25f, 1.0f };
    return rng() % 2 == 0 ? exact[rng() % 5] : std::uniform_real_distribution<float> (-1.0f, 1.0f) (rng);
}
}

// A third clock takes the runs that quietSamples() finds at once (skipQuiet()), as the pipeline
// does: on every sample it passes over, the located clock must report the same step, the next
// position, no note and no beat mark.
TEST (StepClock, CountingWithinStepsGivesTheSamePositionsAsLocatingEverySample)
{
    std::mt19937 rng (20261213);
    const double tempos[] = { 120.0, 60.0, 97.3, 133.333, 174.0, 20.5, 300.0, 90.0 };
    const double rates[] = { 48000.0, 44100.0, 96000.0, 22050.0, 88200.0, 192000.0 };

    Pattern pattern;
    long long samplesCompared = 0;

    for (int config = 0; config < 240; ++config)
    {
        double bpm = rng() % 3 == 0 ? std::uniform_real_distribution<double> (30.0, 300.0) (rng) : tempos[rng() % 8];
        const double rate = config < 12 ? 48000.0 : rates[rng() % 6];
        const bool triplet = rng() % 3 == 0;
        double ppq = randomAnchor (rng, rate * 60.0 / bpm);
        float timeOffset = randomTimeOffset (rng);
        const float swing = std::uniform_real_distribution<float> (0.0f, 1.0f) (rng);
        pattern.lengthBeats = 1 + (int) (rng() % 4);

        // First, whole-sample steps with every step starting on a snapping edge, far enough
        // from beat 0 that rounding alone decides which side of the edge a position lands.
        if (config < 12)
        {
            const double edges[] = { 1.0 - 1.0e-4, -1.0e-4, 1.0e-4 };
            bpm = config % 2 == 0 ? 120.0 : 90.0;
            ppq = (31234567.0 + edges[(config / 2) % 3]) * bpm / (60.0 * rate);
            timeOffset = config < 6 ? 0.0f : -1.0f;
        }

        ClockUnderTest counting (true), locating (false), skipping (true);
        auto setTimingOffset = [&] (bool on, int samples)
        {
            for (auto* c : { &counting, &locating, &skipping })
            {
                c->controls.timingOffsetOn = on;
                c->controls.timingOffsetSamples = samples;
            }
        };
        setTimingOffset (rng() % 3 == 0, std::uniform_int_distribution<int> (-3000, 3000) (rng));

        const std::string where = "config " + std::to_string (config) + ": " + std::to_string (bpm) + " BPM at "
                                  + std::to_string (rate) + " Hz from ppq " + std::to_string (ppq);

        int samplesLeft = 40000;
        while (samplesLeft > 0)
        {
            const int blockSize = std::min (samplesLeft, rng() % 4 == 0 ? 1 + (int) (rng() % 16) : 1 + (int) (rng() % 2048));

            // Now and then the host changes tempo, asks for a resync, or the user moves the
            // offsets or the pattern length between blocks.
            switch (rng() % 24)
            {
                case 0: bpm *= 1.25; break;
                case 1: counting.controls.resyncRequested = locating.controls.resyncRequested = skipping.controls.resyncRequested = true; break;
                case 2: timeOffset = randomTimeOffset (rng); break;
                case 3: setTimingOffset (true, std::uniform_int_distribution<int> (-3000, 3000) (rng)); break;
                case 4: pattern.lengthBeats = 1 + (int) (rng() % 4); break;
                default: break;
            }

            counting.clock.updateClock (bpm, ppq, rate, triplet);
            locating.clock.updateClock (bpm, ppq, rate, triplet);
            skipping.clock.updateClock (bpm, ppq, rate, triplet);

            int quietLeft = 0;
            StepClock::Sample skipped;
            for (int i = 0; i < blockSize; ++i)
            {
                const auto a = counting.clock.advance (pattern, timeOffset, swing);
                const auto b = locating.clock.advance (pattern, timeOffset, swing);
                if (quietLeft > 0)
                {
                    --quietLeft;
                    ++skipped.positionInStep;
                    skipped.noteDue = skipped.beatMark = false;
                }
                else
                {
                    skipped = skipping.clock.advance (pattern, timeOffset, swing);
                    skipping.clock.tick();
                    quietLeft = skipping.clock.quietSamples (pattern, timeOffset, blockSize - i - 1);
                    skipping.clock.skipQuiet (quietLeft);
                }
                const bool same = a.currentStep == b.currentStep && a.positionInStep == b.positionInStep
                                  && a.noteDue == b.noteDue && a.beatMark == b.beatMark
                                  && skipped.currentStep == b.currentStep && skipped.positionInStep == b.positionInStep
                                  && skipped.noteDue == b.noteDue && skipped.beatMark == b.beatMark;
                if (! same)
                {
                    ADD_FAILURE() << where << ", sample " << (40000 - samplesLeft + i) << ": counted step " << a.currentStep
                                  << " position " << a.positionInStep << " note " << a.noteDue << " mark " << a.beatMark
                                  << ", located step " << b.currentStep << " position " << b.positionInStep
                                  << " note " << b.noteDue << " mark " << b.beatMark
                                  << ", skipped step " << skipped.currentStep << " position " << skipped.positionInStep
                                  << " note " << skipped.noteDue << " mark " << skipped.beatMark;
                    return;
                }
                counting.clock.tick();
                locating.clock.tick();
            }
            samplesLeft -= blockSize;
            ppq += blockSize * bpm / (60.0 * rate);
            samplesCompared += blockSize;
        }
    }
    EXPECT_EQ (samplesCompared, 240LL * 40000);
}
