#pragma once

#include "processor/CrxDistortion.h"
#include "processor/SampleSafety.h"

#include <cmath>

namespace korvane
{

// The drive the processor uses: instead of clipping, a sample driven beyond +/-1 is reflected
// back at +/-1 as often as needed, so loud input folds into bright overtones while anything
// within -1..+1 after the input gain passes unchanged. Same settings as CrxDistortion.
//
// Declared final so that calls on a CrxFoldbackDistortion object (as the processor holds it)
// are direct, not virtual, in the per-sample path.
class CrxFoldbackDistortion final : public CrxDistortion
{
public:
    float process (float sample) noexcept override;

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
};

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
