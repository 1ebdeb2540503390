#include "processor/LadderLowpass.h"
#include "processor/SampleSafety.h"

#include <cmath>

namespace korvane
{

namespace
{
    constexpr float pi = 3.14159265358979323846f;
    // Tuning of the resonance against the per-stage coefficient.
    constexpr float resonanceTuning = 1.386249f;
    // The single-precision neighbour of 0.2 below it: 0.8 + this x 1 rounds to exactly 1.
    constexpr float cutoffLevelSlope = 0.19999999f;
}

LadderLowpass::LadderLowpass() noexcept
{
    computeCoefficients();
}

float LadderLowpass::cutoffFor (double lowpassCutoffValue) noexcept
{
    const double v = lowpassCutoffValue;
    return (float) (v * v * v * v);
}

float LadderLowpass::resonanceFor (double lowpassResoValue) noexcept
{
    return (float) (lowpassResoValue * lowpassResoValue);
}

void LadderLowpass::setParameters (float newCutoff, float newResonance) noexcept
{
    // A non-finite setting never reaches the coefficients; the previous one stays.
    if (std::isfinite (newCutoff))
        cutoff = newCutoff;
    if (std::isfinite (newResonance))
        resonance = newResonance;
    computeCoefficients();
}

void LadderLowpass::setRate (double newSampleRate) noexcept
{
    if (std::isfinite (newSampleRate))
        sampleRate = newSampleRate;
    computeCoefficients();
}

void LadderLowpass::setActive (bool shouldBeActive) noexcept
{
    active = shouldBeActive;
    computeCoefficients();
}

void LadderLowpass::reset() noexcept
{
    y1 = y2 = y3 = y4 = y3Unsettled = y4Unsettled = 0.0f;
    xPrev = 0.0f;
}

void LadderLowpass::computeCoefficients() noexcept
{
    const double rate = sampleRate > 44100.0 ? sampleRate : 44100.0;
    const float f = (float) ((double) cutoff * 44100.0 / rate * 0.5);

    p = (1.8f - 0.8f * f) * f;
    k = 2.0f * std::sin (f * pi / 2.0f) - 1.0f;

    const float oneMinusQ = 1.0f - resonance;
    const float q = (1.0f - oneMinusQ * oneMinusQ) * 0.81f;
    if (q == 0.0f)
    {
        r = 0.0f;
    }
    else
    {
        const float t = (1.0f - p) * resonanceTuning;
        r = q * (t * t + 12.0f + 6.0f * t) / (t * t + 12.0f - 6.0f * t);
    }

    halfR = 0.5f * r;
    pHalfR = p * halfR;
    pFeedbackLimit = p * feedbackLimit;
    pSquared = p * p;
    pCubed = pSquared * p;

    // Lowers the level by up to 20 % at low cutoffs and raises it with resonance, most in the
    // middle of the cutoff range (the fourth root of cutoff is the LowpassCutoff value again).
    const float cutoffValue = std::pow (cutoff, 0.25f);
    levelScale = 0.8f + cutoffLevelSlope * cutoff;
    resonanceScale = resonance * ((0.501f - std::fabs (0.5f - cutoffValue)) * 1.8f + 1.0f) + 1.0f;
}

} // namespace korvane
