#include "processor/CrxFoldbackDistortion.h"

#include <cmath>

namespace korvane
{

float CrxFoldbackDistortion::foldBeyondUnity (float v) noexcept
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

} // namespace korvane
