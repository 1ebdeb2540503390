#pragma once

#include "processor/EngineParameters.h"
#include "processor/PatternCue.h"
#include "processor/PatternStorage.h"

#include <algorithm>
#include <cstdint>

namespace korvane
{

// The anchored step clock. At an anchor it takes the host's position in quarter notes; from
// then on it counts samples at the anchor's tempo. It re-anchors only when the tempo changes or
// a resync is requested, so host loop jumps while playing do not move the pattern, unless the
// caller reports the block as relocated (the "Follow Host Position" option).
//
// Steps are laid out four to a beat whatever the triplet mode: in triplet mode the fourth step
// of every beat is never reached.
class StepClock
{
public:
    explicit StepClock (EngineControls& engineControls) noexcept : controls (engineControls) {}

    // Inside a step the position only counts up, so the clock locates itself from the anchor
    // once and then counts, until it nears a step boundary or its inputs change. Switched off,
    // it locates itself on every sample; both give the same steps and positions.
    void setCountsWithinSteps (bool shouldCount) noexcept { countsWithinSteps = shouldCount; samplesBeforeRecheck = 0; }

    // Once per block: re-anchor if needed, then derive the block's step lengths. relocated
    // re-anchors at the host's position too; the step found there plays as a new step unless
    // its note has just been played. A tempo change re-anchors at the host's position, and where
    // that is not where the clock had got to, it counts as relocated. Returns whether the block
    // was relocated.
    bool updateClock (double bpm, double ppqPosition, double sampleRate, bool triplet, bool relocated = false) noexcept;

    struct Sample
    {
        int currentStep = 0;
        int positionInStep = 0;
        float stepType = 0.0f;        // type and volume of the step at the current position
        float stepVolume = 0.0f;
        bool noteDue = false;         // the step's note is due now (NoStep notes included)
        float previousTriggeredType = 0.0f; // type of the step triggered before this note
        int samplesLate = 0;          // how long ago the note was due (the clock came in mid-step)
        bool beatMark = false;
    };

    // The next step reached plays its note as a new one, even the step played last.
    void forgetTriggeredStep() noexcept { lastTriggeredStep = -1; }

    // Another pattern plays from the next sample on, from the same place in the bar. On a step
    // boundary (onBoundary) the step found there plays its note; between boundaries the step in
    // progress keeps the note it has played (or still plays the one it waits for), and the next
    // step plays its note, even where the pattern's other length renumbers the steps.
    void switchPattern (bool onBoundary) noexcept
    {
        switchState = onBoundary || lastTriggeredStep != currentStep ? SwitchState::stepIsNew : SwitchState::stepPlayed;
        samplesBeforeRecheck = 0;
    }

    // The steps are laid out for triplets or not from the next sample on, at the same anchor.
    void setTriplet (bool triplet) noexcept;

    // The anchor's position, known more closely (AnchorRefiner): the grid moves by a few samples
    // at most, without a step played again.
    void moveAnchor (double ppq) noexcept
    {
        anchorPpq = ppq;
        samplesBeforeRecheck = 0;
    }

    // The pattern starts over: its first step begins on the next sample, as after a jump of the
    // host's position to the start of a bar.
    void restartPattern() noexcept;

    // How many samples from the next one until the first that lies on a boundary of `timing`:
    // a step that differs from the sample before it (nextStep), a step in another beat
    // (nextBeat) or a step numbered lower (endOfPattern: the pattern wrapped). -1 when none lies
    // within limit samples. Reads the clock without moving it; at once is always 0.
    int samplesToBoundary (PatternSwitchTiming timing, float timeOffset, int lengthBeats, int limit) const noexcept;

    // Once per sample, before tick(). timeOffset is -1..+1, swing 0..1.
    inline Sample advance (const Pattern& pattern, float timeOffset, float swing) noexcept;

    // After each sample.
    void tick() noexcept { if (samplesSinceAnchor < INT64_MAX) ++samplesSinceAnchor; }

    // After advance() and tick(): how many of the following samples (at most limit) the clock
    // would only count through, with the same pattern length, time offset and swing: the same
    // step, no beat mark, no note due. skipQuiet() then counts through them at once, exactly as
    // that many advance() and tick() calls would.
    inline int quietSamples (const Pattern& pattern, float timeOffset, int limit) const noexcept;
    void skipQuiet (int count) noexcept
    {
        samplesSinceAnchor += count;
        lastN += count;
        positionInStep += count;
        samplesBeforeRecheck -= count;
    }

    double getTempoInUse() const noexcept { return tempoInUse; }
    double getSamplesPerBeat() const noexcept { return samplesPerBeat; }
    double getSamplesPerStep() const noexcept { return samplesPerStep; }
    int getSamplesPerStepInt() const noexcept { return samplesPerStepInt; }
    int getStepsPerBeat() const noexcept { return stepsPerBeat; }
    int getCurrentStep() const noexcept { return currentStep; }
    int getLastTriggeredStep() const noexcept { return lastTriggeredStep; }
    float getLastTriggeredType() const noexcept { return lastTriggeredType; }
    double getAnchorPpq() const noexcept { return anchorPpq; }
    std::int64_t getSamplesSinceAnchor() const noexcept { return samplesSinceAnchor; }

    // A tempo change that moves the position by more than this (beats) from where the clock had
    // counted to is a relocation. Hosts round positions to 1/1920 of a beat or so.
    static constexpr double relocationThreshold = 1.0 / 32.0;

    // Sample counts beyond this are held here so that every integer conversion stays defined
    // at absurdly slow tempos.
    static constexpr double maxSampleCount = 1073741824.0;

private:
    // Where a sample position lies on the grid: F and G in beats from beat 0 (G shifted by the
    // time offset), f the position in steps within G's beat.
    struct GridPoint
    {
        double F = 0.0, G = 0.0, f = 0.0;
        int stepInBeat = 0;
        int step = 0;                 // in the pattern of lengthBeats beats, four to a beat
    };
    GridPoint gridPoint (std::int64_t n, float timeOffset, int lengthBeats) const noexcept;
    // The sample position the clock plays at samplesSinceAnchor + ahead.
    std::int64_t playedPosition (std::int64_t ahead) const noexcept
    {
        std::int64_t n = samplesSinceAnchor + ahead;
        if (controls.timingOffsetOn.load (std::memory_order_relaxed))
            n -= controls.timingOffsetSamples.load (std::memory_order_relaxed);
        return n;
    }
    // Sets the step lengths for the tempo in use, the rate and the layout.
    void regrid (double sampleRate, int newStepsPerBeat) noexcept;

    // The full position from the anchor: sets currentStep, positionInStep, unshiftedStep and
    // how many following samples may simply count on.
    void locate (std::int64_t n, float timeOffset, int lengthBeats) noexcept;
    // After a pattern switch, where the next note is due (see switchPattern).
    void settleSwitch (std::int64_t n, float timeOffset, int lengthBeats) noexcept;
    // How long odd steps wait: half the swing of a step, rounded to whole samples.
    int swingDelayFor (float swing) noexcept;

    EngineControls& controls;
    bool countsWithinSteps = true;

    double tempoInUse = -1.0;
    double anchorPpq = 0.0;
    std::int64_t samplesSinceAnchor = 0;

    double gridTempo = -1.0, gridRate = -1.0;   // what the step lengths below were derived from
    int gridStepsPerBeat = 0;

    int stepsPerBeat = 4;
    double samplesPerBeat = 24000.0;
    double samplesPerStep = 6000.0;
    int samplesPerStepInt = 6000;
    double stepTolerance = 1.0e-4 / 6000.0;

    int currentStep = 0;
    int positionInStep = 0;
    int lastTriggeredStep = -1;
    float lastTriggeredType = 0.0f;
    int lastBeatStep = -1;

    int unshiftedStep = 0;          // the step on the grid without time offset (beat marks)
    std::int64_t lastN = 0;         // what the last position was computed for
    float lastTimeOffset = 0.0f;
    int lastLengthBeats = 0;
    std::int64_t samplesBeforeRecheck = 0;

    float swingOfDelay = -1.0f;     // the swing the delay below was computed for
    int swingDelay = 0;

    bool relocationPending = false; // re-anchored at a jump: the trigger memory follows

    enum class SwitchState { none, stepIsNew, stepPlayed };
    SwitchState switchState = SwitchState::none;   // a pattern switch the next locate settles
};

// Called once per sample: defined here so that the pipeline inlines it.
inline StepClock::Sample StepClock::advance (const Pattern& pattern, float timeOffset, float swing) noexcept
{
    std::int64_t n = samplesSinceAnchor;
    if (controls.timingOffsetOn.load (std::memory_order_relaxed))
        n -= controls.timingOffsetSamples.load (std::memory_order_relaxed);

    const int lengthBeats = std::max (1, pattern.beats());

    if (samplesBeforeRecheck > 0 && n == lastN + 1 && timeOffset == lastTimeOffset && lengthBeats == lastLengthBeats)
    {
        --samplesBeforeRecheck;
        lastN = n;
        ++positionInStep;
    }
    else
    {
        locate (n, timeOffset, lengthBeats);
        if (relocationPending)
        {
            // After a jump the steps start afresh from where the host now is, except that a
            // note already played in this very step is not played twice.
            relocationPending = false;
            if (currentStep != lastTriggeredStep)
                lastTriggeredStep = -1;
            if (unshiftedStep != lastBeatStep)
                lastBeatStep = -1;
        }
        if (switchState != SwitchState::none)
            settleSwitch (n, timeOffset, lengthBeats);
    }

    Sample s;
    s.currentStep = currentStep;
    s.positionInStep = positionInStep;

    // A beat mark where the grid without time offset enters a new step on a beat, or wraps.
    const int stepU = unshiftedStep;
    if (stepU > lastBeatStep || (stepU == 0 && lastBeatStep > 1))
    {
        lastBeatStep = stepU;
        s.beatMark = stepU % 4 == 0;
    }

    if (currentStep >= 0 && currentStep < Pattern::numSteps)
    {
        s.stepType = pattern.stepLength (currentStep);
        s.stepVolume = pattern.stepVolume (currentStep);
    }

    const bool isNew = currentStep > lastTriggeredStep || (currentStep == 0 && lastTriggeredStep > 1);
    if (isNew)
    {
        if (swing != swingOfDelay)
        {
            swingOfDelay = swing;
            swingDelay = swingDelayFor (swing);
        }
        const int noteStart = currentStep % 2 != 0 ? swingDelay : 0;
        if (positionInStep >= noteStart)
        {
            s.noteDue = true;
            s.samplesLate = positionInStep - noteStart;
            s.previousTriggeredType = lastTriggeredType;
            lastTriggeredStep = currentStep;
            lastTriggeredType = s.stepType;
        }
    }

    return s;
}

inline int StepClock::quietSamples (const Pattern& pattern, float timeOffset, int limit) const noexcept
{
    // advance() counts on only while its position follows the last by one sample, with the same
    // inputs, and within the samples it found clear of step boundaries.
    std::int64_t n = samplesSinceAnchor;
    if (controls.timingOffsetOn.load (std::memory_order_relaxed))
        n -= controls.timingOffsetSamples.load (std::memory_order_relaxed);
    if (samplesBeforeRecheck <= 0 || n != lastN + 1 || timeOffset != lastTimeOffset
        || std::max (1, pattern.beats()) != lastLengthBeats || samplesSinceAnchor > INT64_MAX - limit)
        return 0;

    std::int64_t quiet = std::min<std::int64_t> (limit, samplesBeforeRecheck);

    // A note still waiting for its swing delay is due on the sample that reaches it.
    if (currentStep > lastTriggeredStep || (currentStep == 0 && lastTriggeredStep > 1))
        quiet = std::min<std::int64_t> (quiet, (currentStep % 2 != 0 ? swingDelay : 0) - (positionInStep + 1));

    return quiet > 0 ? (int) quiet : 0;
}

} // namespace korvane
