#pragma once

#include "processor/EngineParameters.h"
#include "processor/PatternStorage.h"

#include <cstdint>

namespace korvane
{

// The anchored step clock. At an anchor it takes the host's position in quarter notes; from
// then on it counts samples at the anchor's tempo. It re-anchors only when the tempo changes or
// a resync is requested, so host loop jumps while playing do not move the pattern.
//
// Steps are laid out four to a beat whatever the triplet mode: in triplet mode the fourth step
// of every beat is never reached.
class StepClock
{
public:
    explicit StepClock (EngineControls& engineControls) noexcept : controls (engineControls) {}

    // Once per block: re-anchor if needed, then derive the block's step lengths.
    void updateClock (double bpm, double ppqPosition, double sampleRate, bool triplet) noexcept;

    struct Sample
    {
        int currentStep = 0;
        int positionInStep = 0;
        float stepType = 0.0f;        // type and volume of the step at the current position
        float stepVolume = 0.0f;
        bool noteDue = false;         // the step's note is due now (NoStep notes included)
        float previousTriggeredType = 0.0f; // type of the step triggered before this note
        bool beatMark = false;
    };

    // Once per sample, before tick(). timeOffset is -1..+1, swing 0..1.
    Sample advance (const Pattern& pattern, float timeOffset, float swing) noexcept;

    // After each sample.
    void tick() noexcept { if (samplesSinceAnchor < INT64_MAX) ++samplesSinceAnchor; }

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

    // Sample counts beyond this are held here so that every integer conversion stays defined
    // at absurdly slow tempos.
    static constexpr double maxSampleCount = 1073741824.0;

private:
    EngineControls& controls;

    double tempoInUse = -1.0;
    double anchorPpq = 0.0;
    std::int64_t samplesSinceAnchor = 0;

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
};

} // namespace korvane
