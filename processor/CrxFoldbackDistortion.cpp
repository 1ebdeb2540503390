#include "processor/CrxFoldbackDistortion.h"

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 #define KORVANE_FOLD_SIMD 1
#else
 #define KORVANE_FOLD_SIMD 0
#endif

namespace korvane
{
namespace
{
#if KORVANE_FOLD_SIMD
    // foldBeyondUnity for two values in double precision, or false when one of them needs the
    // slow remainder (|v + 1| of 1e15 or more, or not finite).
    inline bool foldPair (__m128d v, __m128d& folded) noexcept
    {
        const __m128d sign = _mm_set1_pd (-0.0);
        const __m128d m = _mm_add_pd (v, _mm_set1_pd (1.0));
        if (_mm_movemask_pd (_mm_cmplt_pd (_mm_andnot_pd (sign, m), _mm_set1_pd (1.0e15))) != 3)
            return false;

        // The quotient m / 4 truncated towards zero, as the conversion to an integer does:
        // below 2^52, adding and taking away 2^52 rounds to a whole number, and one less is
        // taken where that rounded up.
        const __m128d t = _mm_mul_pd (m, _mm_set1_pd (0.25));
        const __m128d magnitude = _mm_andnot_pd (sign, t);
        const __m128d twoTo52 = _mm_set1_pd (4503599627370496.0);
        __m128d whole = _mm_sub_pd (_mm_add_pd (magnitude, twoTo52), twoTo52);
        whole = _mm_sub_pd (whole, _mm_and_pd (_mm_cmpgt_pd (whole, magnitude), _mm_set1_pd (1.0)));
        const __m128d quotient = _mm_or_pd (whole, _mm_and_pd (sign, t));

        __m128d r = _mm_sub_pd (m, _mm_mul_pd (_mm_set1_pd (4.0), quotient));
        r = _mm_add_pd (r, _mm_and_pd (_mm_cmplt_pd (r, _mm_setzero_pd()), _mm_set1_pd (4.0)));
        folded = _mm_sub_pd (_mm_set1_pd (1.0), _mm_andnot_pd (sign, _mm_sub_pd (r, _mm_set1_pd (2.0))));
        return true;
    }
#endif
}

void CrxFoldbackDistortion::process (float* samples, int count) const noexcept
{
    if (! active)
        return;

    const float in = inputGain, out = outputGain;
    int i = 0;
#if KORVANE_FOLD_SIMD
    const __m128 inGain = _mm_set1_ps (in), outGain = _mm_set1_ps (out);
    const __m128 one = _mm_set1_ps (1.0f), minusOne = _mm_set1_ps (-1.0f);
    for (; i + 4 <= count; i += 4)
    {
        const __m128 v = _mm_mul_ps (_mm_loadu_ps (samples + i), inGain);
        const __m128 within = _mm_and_ps (_mm_cmpge_ps (v, minusOne), _mm_cmple_ps (v, one));
        if (_mm_movemask_ps (within) == 15)
        {
            _mm_storeu_ps (samples + i, _mm_mul_ps (v, outGain));
            continue;
        }

        __m128d low, high;
        if (foldPair (_mm_cvtps_pd (v), low) && foldPair (_mm_cvtps_pd (_mm_movehl_ps (v, v)), high))
        {
            const __m128 folded = _mm_movelh_ps (_mm_cvtpd_ps (low), _mm_cvtpd_ps (high));
            const __m128 result = _mm_or_ps (_mm_and_ps (within, v), _mm_andnot_ps (within, folded));
            _mm_storeu_ps (samples + i, _mm_mul_ps (result, outGain));
        }
        else
        {
            for (int j = i; j < i + 4; ++j)
                samples[j] = fold (samples[j] * in) * out;
        }
    }
#endif
    for (; i < count; ++i)
        samples[i] = fold (samples[i] * in) * out;
}

} // namespace korvane
