#pragma once

#include <cfloat>
#include <cmath>

// For the per-sample calls of the effects: inlined into the pipeline's loop even when the
// compiler would judge them too large, so that the two channels' work can overlap.
#if defined (__GNUC__) || defined (__clang__)
 #define KORVANE_ALWAYS_INLINE inline __attribute__ ((always_inline))
#else
 #define KORVANE_ALWAYS_INLINE inline
#endif

namespace korvane
{

// Below this magnitude a value stored in a filter or echo state is set to exactly 0. It lies
// some 300 dB under full scale, far below anything audible, and far enough above the smallest
// normal float that the products a state value takes part in stay normal too, so the tails
// never decay into slow denormal arithmetic, whatever the CPU's flush-to-zero setting.
constexpr float inaudibleMagnitude = 1.0e-15f;

// The value to keep in a recursive state: the sample itself when it is finite and audible,
// otherwise 0. A NaN or an infinity that reached the state would circulate in it for ever;
// replacing it by silence lets the output recover as soon as the input is finite again.
inline float settledSample (float v) noexcept
{
    const float magnitude = std::fabs (v);
    // Both tests always evaluated (no branch), so the compiler can use a compare-and-mask.
    const bool keep = (magnitude >= inaudibleMagnitude) & (magnitude <= FLT_MAX);
    return keep ? v : 0.0f;
}

} // namespace korvane
