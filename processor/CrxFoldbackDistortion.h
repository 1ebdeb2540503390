#pragma once

#include "processor/EngineLaws.h"
#include "processor/SampleSafety.h"

#include <cmath>

namespace korvane
{

// The drive ("Crx": the product's own effect classes): a sample driven by the input gain beyond
// +/-1 is reflected back at +/-1 as often as needed, so loud input folds into bright overtones
// while anything within -1..+1 after the input gain passes unchanged; then the output gain.
//
// setInputGain takes the normalised DriveInputGain value (0 dB to +24 dB); setOutputGain the
// normalised DriveOutputGain value (the +/-24 dB gain law, unity at 0.5); setLinearGains both as
// linear factors, as the engine holds them. process() while inactive returns the sample
// unchanged. Settings are changed between samples on the audio thread; one object serves both
// channels. Starts inactive at unity gains.
class CrxFoldbackDistortion final
{
public:
    void setActive (bool shouldBeActive) noexcept { active = shouldBeActive; }
    void setInputGain (float normalisedValue) noexcept;
    void setOutputGain (float normalisedValue) noexcept;
    void setLinearGains (float linearInputGain, float linearOutputGain) noexcept;

    bool isActive() const noexcept { return active; }
    float getInputGain() const noexcept { return inputGain; }
    float getOutputGain() const noexcept { return outputGain; }

    float process (float sample) noexcept;

    // process() for each of count samples in place, four at a time: a group within -1..+1
    // after the input gain takes one multiplication per sample, others fold in vector
    // registers with exactly the operations of fold().
    void process (float* samples, int count) const noexcept;

    // The fold itself: v within -1..+1 unchanged, otherwise sign(v) x fold (2 - |v|).
    // Finite for every finite v; a NaN or infinite v gives NaN, never a hang.
    static float fold (float v) noexcept
    {
        return (v >= -1.0f && v <= 1.0f) ? v : foldBeyondUnity (v);
    }

private:
    static float foldBeyondUnity (float v) noexcept;

    bool active = false;
    float inputGain = 1.0f;
    float outputGain = 1.0f;
};

inline void CrxFoldbackDistortion::setInputGain (float normalisedValue) noexcept
{
    if (std::isfinite (normalisedValue))
        inputGain = driveInputGainLinear (normalisedValue);
}

inline void CrxFoldbackDistortion::setOutputGain (float normalisedValue) noexcept
{
    if (std::isfinite (normalisedValue))
        outputGain = gainLawLinear (normalisedValue);
}

inline void CrxFoldbackDistortion::setLinearGains (float linearInputGain, float linearOutputGain) noexcept
{
    if (std::isfinite (linearInputGain))
        inputGain = linearInputGain;
    if (std::isfinite (linearOutputGain))
        outputGain = linearOutputGain;
}

inline float CrxFoldbackDistortion::foldBeyondUnity (float v) noexcept
{
    // Reflecting at +/-1 repeatedly is a triangle wave of period 4: 1 - |((v + 1) mod 4) - 2|,
    // with the modulo taken into [0, 4). Double precision keeps 2 - v exact for moderate v.
    double m = (double) v + 1.0;
    if (std::fabs (m) < 1.0e15)
        m -= 4.0 * (double) (long long) (m * 0.25); // exact, and far cheaper than fmod
    else
        m = std::fmod (m, 4.0);                     // also turns an infinity into NaN
    if (m < 0.0)
        m += 4.0;
    return (float) (1.0 - std::fabs (m - 2.0));
}

KORVANE_ALWAYS_INLINE float CrxFoldbackDistortion::process (float sample) noexcept
{
    if (! active)
        return sample;
    return fold (sample * inputGain) * outputGain;
}

} // namespace korvane
