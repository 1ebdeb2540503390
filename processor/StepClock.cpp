#include "processor/StepClock.h"

#include <algorithm>
#include <cmath>

namespace korvane
{
namespace
{
    // Truncation toward zero into an int, held inside the range an int can carry.
    int truncToInt (double x) noexcept
    {
        if (! (x == x))
            return 0;
        return (int) std::clamp (x, -StepClock::maxSampleCount, StepClock::maxSampleCount);
    }

    // Positions that land within a ten-thousandth of a sample of a step or sample boundary are
    // taken to be on it, so that double rounding never moves a note by a sample (6000 samples
    // per step and a 68-sample swing delay give exactly 6068, not 6069).
    // std::trunc in plain conversions: without SSE4.1 the library call would run for every
    // sample. Values too large for 64 bits (and NaN) come back unchanged, as trunc gives them.
    double wholePart (double x) noexcept
    {
        return std::abs (x) < 4.0e18 ? (double) (std::int64_t) x : x;
    }

    double snapped (double x, double tolerance) noexcept
    {
        const double nearest = wholePart (x + (x >= 0.0 ? 0.5 : -0.5));
        return std::abs (x - nearest) < tolerance ? nearest : x;
    }

    constexpr double sampleTolerance = 1.0e-4;

    // The remainder with the sign of the dividend.
    int remainder (int a, int b) noexcept { return b != 0 ? a % b : 0; }

    // A whole number of beats wrapped into the pattern, as fmod would give it, but in integer
    // arithmetic: this runs for every sample.
    int beatInPattern (double wholeBeats, int lengthBeats) noexcept
    {
        if (! (std::abs (wholeBeats) < 4.0e18))
            return 0;
        return (int) ((std::int64_t) wholeBeats % (std::int64_t) lengthBeats);
    }
}

void StepClock::updateClock (double bpm, double ppqPosition, double sampleRate, bool triplet) noexcept
{
    const bool resync = controls.resyncRequested.exchange (false);
    if (bpm != tempoInUse || std::isnan (tempoInUse) || resync)
    {
        tempoInUse = bpm;
        anchorPpq = ppqPosition;
        samplesSinceAnchor = 0;
    }

    stepsPerBeat = triplet ? 3 : 4;

    // A tempo or rate that gives no finite, positive beat length keeps the last usable one.
    const double beat = sampleRate * 60.0 / tempoInUse;
    if (std::isfinite (beat) && beat >= 1.0)
        samplesPerBeat = std::min (beat, maxSampleCount);

    samplesPerStep = samplesPerBeat / stepsPerBeat;
    samplesPerStepInt = (int) std::lround (samplesPerStep);
    stepTolerance = sampleTolerance / samplesPerStep;
}

StepClock::Sample StepClock::advance (const Pattern& pattern, float timeOffset, float swing) noexcept
{
    Sample s;

    std::int64_t n = samplesSinceAnchor;
    if (controls.timingOffsetOn.load (std::memory_order_relaxed))
        n -= controls.timingOffsetSamples.load (std::memory_order_relaxed);

    const int lengthBeats = std::max (1, pattern.beats());

    const double F = snapped (((double) n / samplesPerBeat + anchorPpq) * stepsPerBeat, stepTolerance) / stepsPerBeat;
    const double G = snapped ((F - (double) timeOffset * 0.5 / stepsPerBeat) * stepsPerBeat, stepTolerance) / stepsPerBeat;

    const double beat = wholePart (G);
    const double f = snapped ((G - beat) * stepsPerBeat, stepTolerance);
    const int stepInBeat = truncToInt (f);
    const int beatIndex = beatInPattern (beat, lengthBeats);

    currentStep = stepInBeat + 4 * beatIndex;
    positionInStep = truncToInt (snapped ((f - stepInBeat) * samplesPerStep, sampleTolerance));
    s.currentStep = currentStep;
    s.positionInStep = positionInStep;

    // Beat marks on the grid without time offset and swing.
    const double beatU = wholePart (F);
    const int stepU = truncToInt (snapped ((F - beatU) * stepsPerBeat, stepTolerance))
                      + 4 * beatInPattern (beatU, lengthBeats);
    if (stepU > lastBeatStep || (stepU == 0 && lastBeatStep > 1))
    {
        lastBeatStep = stepU;
        s.beatMark = remainder (stepU, 4) == 0;
    }

    if (currentStep >= 0 && currentStep < Pattern::numSteps)
    {
        s.stepType = pattern.stepLength (currentStep);
        s.stepVolume = pattern.stepVolume (currentStep);
    }

    const bool isNew = currentStep > lastTriggeredStep || (currentStep == 0 && lastTriggeredStep > 1);
    if (isNew)
    {
        const int swingDelay = (currentStep % 2 != 0) ? truncToInt (std::round ((double) (swing * 0.5f) * samplesPerStep)) : 0;
        if (positionInStep >= swingDelay)
        {
            s.noteDue = true;
            s.previousTriggeredType = lastTriggeredType;
            lastTriggeredStep = currentStep;
            lastTriggeredType = s.stepType;
        }
    }

    return s;
}

} // namespace korvane
