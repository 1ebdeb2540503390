/*
 * Hard-clipping drive for single samples. The setters turn normalised or linear values into gain
 * factors and ignore any non-finite value, so the previous gain stays. process() scales by the
 * input gain, clips the result to -1..+1, then applies the output gain.
 */
#include "processor/CrxDistortion.h"
#include "processor/EngineLaws.h"

#include <cmath>

namespace korvane
{

void CrxDistortion::setInputGain (float normalisedValue) noexcept
{
    // Decibels scale linearly with the value, so 0.5 gives 10^(0.5 x 24 / 20) = 10^0.6, about 3.98
    // (+12 dB).
    if (std::isfinite (normalisedValue))
        inputGain = (float) std::pow (10.0, (double) normalisedValue * (double) maxInputGainDb / 20.0);
}

void CrxDistortion::setOutputGain (float normalisedValue) noexcept
{
    if (std::isfinite (normalisedValue))
        outputGain = gainLawLinear (normalisedValue);
}

void CrxDistortion::setLinearGains (float linearInputGain, float linearOutputGain) noexcept
{
    if (std::isfinite (linearInputGain))
        inputGain = linearInputGain;
    if (std::isfinite (linearOutputGain))
        outputGain = linearOutputGain;
}

float CrxDistortion::process (float sample) noexcept
{
    if (! active)
        return sample;

    float y = sample * inputGain;
    // For example, an input gain of 4 turns 0.5 into 2, which is clipped to 1.
    if (y > 1.0f)
        y = 1.0f;
    else if (y < -1.0f)
        y = -1.0f;
    return y * outputGain;
}

} // namespace korvane
