#include "processor/StepClock.h"

#include <algorithm>
#include <cfloat>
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

    // A whole number of beats wrapped into the pattern, as fmod would give it, but in integer
    // arithmetic: this runs for every sample.
    int beatInPattern (double wholeBeats, int lengthBeats) noexcept
    {
        if (! (std::abs (wholeBeats) < 4.0e18))
            return 0;
        return (int) ((std::int64_t) wholeBeats % (std::int64_t) lengthBeats);
    }
}

bool StepClock::updateClock (double bpm, double ppqPosition, double sampleRate, bool triplet, bool relocated) noexcept
{
    const double previousAnchor = anchorPpq, previousStep = samplesPerStep;
    bool reanchored = false;

    // Read before it is cleared: the clearing exchange is a locked operation, rarely needed.
    const bool resync = controls.resyncRequested.load (std::memory_order_relaxed) && controls.resyncRequested.exchange (false);

    // A tempo change while the clock runs re-anchors at the host's position. Where the host has
    // moved the position at the change (its bar lines stay where they were, while the clock had
    // counted at the old tempo, say through a ramp), the steps start afresh from the new place,
    // as after a jump: otherwise a step index that fell back would keep every note silent until
    // the pattern wrapped.
    if (! relocated && ! resync && tempoInUse > 0.0 && bpm != tempoInUse && samplesPerBeat > 0.0)
    {
        const double reached = previousAnchor + (double) samplesSinceAnchor / samplesPerBeat;
        relocated = std::abs (ppqPosition - reached) > relocationThreshold;
    }

    if (bpm != tempoInUse || std::isnan (tempoInUse) || resync || relocated)
    {
        relocationPending = relocated;
        tempoInUse = bpm;
        anchorPpq = ppqPosition;
        samplesSinceAnchor = 0;
        reanchored = true;
    }

    regrid (sampleRate, triplet ? 3 : 4);

    // A new grid is located afresh; an unchanged one counts on across the block boundary.
    if (reanchored || anchorPpq != previousAnchor || samplesPerStep != previousStep)
    {
        samplesBeforeRecheck = 0;
        swingOfDelay = -1.0f;
    }
    return relocated;
}

void StepClock::regrid (double sampleRate, int newStepsPerBeat) noexcept
{
    stepsPerBeat = newStepsPerBeat;

    // The step lengths follow from tempo, rate and layout; the same three give the same ones.
    if (tempoInUse != gridTempo || sampleRate != gridRate || stepsPerBeat != gridStepsPerBeat)
    {
        gridTempo = tempoInUse;
        gridRate = sampleRate;
        gridStepsPerBeat = stepsPerBeat;

        // A tempo or rate that gives no finite, positive beat length keeps the last usable one.
        const double beat = sampleRate * 60.0 / tempoInUse;
        if (std::isfinite (beat) && beat >= 1.0)
            samplesPerBeat = std::min (beat, maxSampleCount);

        samplesPerStep = samplesPerBeat / stepsPerBeat;
        samplesPerStepInt = (int) std::lround (samplesPerStep);
        stepTolerance = sampleTolerance / samplesPerStep;
    }
}

void StepClock::setTriplet (bool triplet) noexcept
{
    const int newStepsPerBeat = triplet ? 3 : 4;
    if (newStepsPerBeat == stepsPerBeat)
        return;
    // The beat length stays: only the layout changes, so the rate the grid was derived from
    // serves again.
    regrid (gridRate, newStepsPerBeat);
    samplesBeforeRecheck = 0;
    swingOfDelay = -1.0f;
}

void StepClock::restartPattern() noexcept
{
    anchorPpq = 0.0;
    samplesSinceAnchor = 0;
    samplesBeforeRecheck = 0;
    swingOfDelay = -1.0f;
    lastTriggeredStep = -1;
    lastBeatStep = -1;
    relocationPending = false;
    switchState = SwitchState::none;
}

void StepClock::settleSwitch (std::int64_t n, float timeOffset, int lengthBeats) noexcept
{
    // A step in progress that has played its note counts as played in the new pattern's
    // numbering, so only a step that begins on this very sample plays its note now.
    lastTriggeredStep = switchState == SwitchState::stepPlayed ? gridPoint (n - 1, timeOffset, lengthBeats).step
                                                               : currentStep - 1;
    // Beat marks go on from here, also where a shorter pattern numbers this step lower.
    if (lastBeatStep > unshiftedStep)
        lastBeatStep = unshiftedStep;
    switchState = SwitchState::none;
}

StepClock::GridPoint StepClock::gridPoint (std::int64_t n, float timeOffset, int lengthBeats) const noexcept
{
    GridPoint p;
    p.F = snapped (((double) n / samplesPerBeat + anchorPpq) * stepsPerBeat, stepTolerance) / stepsPerBeat;
    p.G = snapped ((p.F - (double) timeOffset * 0.5 / stepsPerBeat) * stepsPerBeat, stepTolerance) / stepsPerBeat;

    const double beat = wholePart (p.G);
    p.f = snapped ((p.G - beat) * stepsPerBeat, stepTolerance);
    p.stepInBeat = truncToInt (p.f);
    p.step = p.stepInBeat + 4 * beatInPattern (beat, lengthBeats);
    return p;
}

int StepClock::samplesToBoundary (PatternSwitchTiming timing, float timeOffset, int lengthBeats, int limit) const noexcept
{
    if (timing == PatternSwitchTiming::atOnce)
        return 0;

    // Steps are numbered four to a beat in both layouts; a step before beat 0 counts as beat -1.
    const auto beatOf = [] (int step) { return step >= 0 ? step / 4 : -1; };
    lengthBeats = std::max (1, lengthBeats);
    int before = gridPoint (playedPosition (-1), timeOffset, lengthBeats).step;
    for (int i = 0; i < limit; ++i)
    {
        const int step = gridPoint (playedPosition (i), timeOffset, lengthBeats).step;
        const bool boundary = timing == PatternSwitchTiming::nextStep ? step != before
                            : timing == PatternSwitchTiming::nextBeat ? beatOf (step) != beatOf (before)
                                                                      : step < before;
        if (boundary)
            return i;
        before = step;
    }
    return -1;
}

void StepClock::locate (std::int64_t n, float timeOffset, int lengthBeats) noexcept
{
    lastN = n;
    lastTimeOffset = timeOffset;
    lastLengthBeats = lengthBeats;
    samplesBeforeRecheck = 0;

    const GridPoint point = gridPoint (n, timeOffset, lengthBeats);
    const double F = point.F, G = point.G, f = point.f;
    const int stepInBeat = point.stepInBeat;

    currentStep = point.step;
    const double position = (f - stepInBeat) * samplesPerStep;
    positionInStep = truncToInt (snapped (position, sampleTolerance));

    // Beat marks on the grid without time offset and swing.
    const double beatU = wholePart (F);
    const double fU = snapped ((F - beatU) * stepsPerBeat, stepTolerance);
    const int stepUInBeat = truncToInt (fU);
    unshiftedStep = stepUInBeat + 4 * beatInPattern (beatU, lengthBeats);

    // Before beat 0, and on a position rounded up onto the end of its beat (a step that lasts a
    // single sample), the clock keeps locating itself.
    if (! countsWithinSteps || ! (F >= 0.0 && G >= 0.0) || stepInBeat >= stepsPerBeat || stepUInBeat >= stepsPerBeat)
        return;

    // The sample position grows by exactly one per sample inside a step, and the computed one
    // differs from it by rounding only, which grows with the distance from beat 0. Counting on
    // is safe while that rounding cannot move the position across a snapping edge, and while
    // both grids stay clear of their step boundaries.
    const double magnitude = (std::abs (anchorPpq) + (double) n / samplesPerBeat + 1.0) * samplesPerBeat + samplesPerStep;
    const double rounding = 128.0 * DBL_EPSILON * magnitude;
    const double offGrid = position - positionInStep;
    if (rounding > 5.0e-5 || offGrid < -sampleTolerance + rounding || offGrid > 1.0 - sampleTolerance - rounding)
        return;

    // On a boundary's first sample the position may have been snapped onto it, which says
    // nothing about the samples after it.
    const double positionU = (fU - stepUInBeat) * samplesPerStep;
    const double clearance = samplesPerStep - std::max (position, positionU) - 2.0;
    if (position >= 0.5 && positionU >= 0.5 && clearance >= 1.0)
        samplesBeforeRecheck = (std::int64_t) std::min (clearance, maxSampleCount);
}

int StepClock::swingDelayFor (float swing) noexcept
{
    return truncToInt (std::round ((double) (swing * 0.5f) * samplesPerStep));
}

} // namespace korvane
