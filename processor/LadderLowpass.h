#pragma once

#include "processor/SampleSafety.h"

namespace korvane
{

// Resonant four-stage lowpass for one channel (the processor keeps one per channel).
//
// Settings: setParameters (cutoff, resonance), setRate (sample rate) and setActive (on/off)
// each store their argument and recompute the coefficients from the stored values. They are
// called by the audio thread between samples (at the start of a block), never concurrently
// with process().
//
// The processor hands in cutoff = LowpassCutoff^4 and resonance = LowpassReso^2; cutoffFor()
// and resonanceFor() compute those from the parameter values. At sample rates of 44.1 kHz and
// above the corner lies at cutoff x 11025 Hz; below 44.1 kHz the filter is tuned as at 44.1 kHz.
//
// process() while inactive returns its input untouched and leaves the state as it was, so the
// filter resumes from where it stopped when it is switched on again. While active, the state
// never holds a non-finite or denormal value: a NaN or infinite input sample is heard as
// silence by the filter, and the output is finite again from that sample on.
//
// Starts active with cutoff 1, resonance 0 and an unknown (0) sample rate.
class LadderLowpass
{
public:
    LadderLowpass() noexcept;

    void setParameters (float cutoff, float resonance) noexcept;
    void setRate (double sampleRate) noexcept;
    void setActive (bool shouldBeActive) noexcept;

    float process (float x) noexcept;

    // Clears the stage memories (not the settings).
    void reset() noexcept;

    static float cutoffFor (double lowpassCutoffValue) noexcept;
    static float resonanceFor (double lowpassResoValue) noexcept;

    float getCutoff() const noexcept { return cutoff; }
    float getResonance() const noexcept { return resonance; }
    double getRate() const noexcept { return sampleRate; }
    bool isActive() const noexcept { return active; }
    float getP() const noexcept { return p; }
    float getK() const noexcept { return k; }
    float getR() const noexcept { return r; }

    // Largest magnitude of the resonance feedback into the first stage.
    static constexpr float feedbackLimit = 0.81f;

private:
    void computeCoefficients() noexcept;

    float cutoff = 1.0f, resonance = 0.0f;
    double sampleRate = 0.0;
    bool active = true;

    float p = 0.0f, k = 0.0f, r = 0.0f;
    float halfR = 0.0f, pHalfR = 0.0f, pFeedbackLimit = 0.0f; // feedback factors taken out of the chain
    float pSquared = 0.0f, pCubed = 0.0f;
    // The two output level factors depend on cutoff and resonance only; they are kept with the
    // coefficients so that process() takes no power per sample.
    float levelScale = 1.0f, resonanceScale = 1.0f;

    float y1 = 0.0f, y2 = 0.0f, y3 = 0.0f, y4 = 0.0f, y3Unsettled = 0.0f, y4Unsettled = 0.0f;
    float xPrev = 0.0f;

    friend class LadderLowpassPair;
};

// Called once per sample per channel: defined here so that the pipeline inlines it.
//
// The recurrence is the four-stage cascade
//     stage n = p x (its input) + p x (its previous input) - k x (its previous output)
// with the first stage's input reduced by the clamped feedback from the third and fourth
// stages' previous outputs. Its terms are grouped so that the chain of dependent operations
// from one sample's feedback to the next is short: the parts from the previous sample are
// added separately, the third and fourth stages are reached from the first in one step
// (p^2 and p^3), and the feedback takes the stages' unsettled outputs (the clamp also turns
// a NaN there into a finite value). Only the stored states are settled.
KORVANE_ALWAYS_INLINE float LadderLowpass::process (float x) noexcept
{
    if (! active)
        return x;

    float fb = halfR * y4Unsettled + halfR * y3Unsettled;
    fb = fb < feedbackLimit ? fb : feedbackLimit;
    fb = fb > -feedbackLimit ? fb : -feedbackLimit;
    float pfb = pHalfR * y4Unsettled + pHalfR * y3Unsettled;
    pfb = pfb < pFeedbackLimit ? pfb : pFeedbackLimit;
    pfb = pfb > -pFeedbackLimit ? pfb : -pFeedbackLimit;

    // Each stage's part from the previous sample; y1 to y4 still hold the previous outputs.
    const float c1 = p * xPrev - k * y1;
    const float c2 = p * y1 - k * y2;
    const float c3 = p * y2 - k * y3;
    const float c4 = p * y3 - k * y4;

    const float settledInput = settledSample (x);
    const float input = settledInput - fb;

    const float s1 = (p * settledInput + c1) - pfb;
    const float s2 = p * s1 + c2;
    y3Unsettled = pSquared * s1 + (p * c2 + c3);
    y4Unsettled = pCubed * s1 + ((pSquared * c2 + p * c3) + c4);

    xPrev = input;
    y1 = settledSample (s1);
    y2 = settledSample (s2);
    y3 = settledSample (y3Unsettled);
    y4 = settledSample (y4Unsettled);

    return y3 * levelScale * resonanceScale;
}

} // namespace korvane
