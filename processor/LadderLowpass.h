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
    // The two output level factors depend on cutoff and resonance only; they are kept with the
    // coefficients so that process() takes no power per sample.
    float levelScale = 1.0f, resonanceScale = 1.0f;

    float y1 = 0.0f, y2 = 0.0f, y3 = 0.0f, y4 = 0.0f, y4Unsettled = 0.0f;
    float xPrev = 0.0f;

    friend class LadderLowpassPair;
};

// Called once per sample per channel: defined here so that the pipeline inlines it.
KORVANE_ALWAYS_INLINE float LadderLowpass::process (float x) noexcept
{
    if (! active)
        return x;

    // The feedback through the four stages is the longest chain of dependent operations per
    // sample, so it is kept short: it takes the fourth stage's unsettled output (the clamp
    // also turns a NaN there into a finite value), enters the first stage already scaled by
    // p, each stage adds its part from the previous sample separately, and only the stored
    // states are settled. Until they are overwritten below, y1 to y3 hold the previous
    // sample's stage outputs.
    float fb = halfR * y4Unsettled + halfR * y3;
    fb = fb < feedbackLimit ? fb : feedbackLimit;
    fb = fb > -feedbackLimit ? fb : -feedbackLimit;
    float pfb = pHalfR * y4Unsettled + pHalfR * y3;
    pfb = pfb < pFeedbackLimit ? pfb : pFeedbackLimit;
    pfb = pfb > -pFeedbackLimit ? pfb : -pFeedbackLimit;

    const float settledInput = settledSample (x);
    const float input = settledInput - fb;

    const float s1 = (p * settledInput + (p * xPrev - k * y1)) - pfb;
    const float s2 = p * s1 + (p * y1 - k * y2);
    const float s3 = p * s2 + (p * y2 - k * y3);
    y4Unsettled = p * s3 + (p * y3 - k * y4);

    xPrev = input;
    y1 = settledSample (s1);
    y2 = settledSample (s2);
    y3 = settledSample (s3);
    y4 = settledSample (y4Unsettled);

    return y3 * levelScale * resonanceScale;
}

} // namespace korvane
