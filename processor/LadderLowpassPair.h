#pragma once

#include "processor/LadderLowpass.h"

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 #define KORVANE_LADDER_PAIR_SIMD 1
#else
 #define KORVANE_LADDER_PAIR_SIMD 0
#endif

namespace korvane
{

// The left and right filters run side by side, one per lane of a vector register, for the
// length of a chunk of samples. Each lane performs exactly the operations of
// LadderLowpass::process in the same order, so the results are bit for bit those of two
// separate calls; the two channels' feedback chains just share the instructions.
//
// Taken from the two filters at construction and handed back by store(). Both filters must
// be active; an inactive one passes its input and is not used with a pair.
class LadderLowpassPair
{
public:
    LadderLowpassPair (LadderLowpass& leftFilter, LadderLowpass& rightFilter) noexcept
        : left (leftFilter), right (rightFilter)
    {
#if KORVANE_LADDER_PAIR_SIMD
        p = lanes (left.p, right.p);
        k = lanes (left.k, right.k);
        halfR = lanes (left.halfR, right.halfR);
        pHalfR = lanes (left.pHalfR, right.pHalfR);
        pLimit = lanes (left.pFeedbackLimit, right.pFeedbackLimit);
        levelScale = lanes (left.levelScale, right.levelScale);
        resonanceScale = lanes (left.resonanceScale, right.resonanceScale);
        y1 = lanes (left.y1, right.y1);
        y2 = lanes (left.y2, right.y2);
        y3 = lanes (left.y3, right.y3);
        y4 = lanes (left.y4, right.y4);
        y4Unsettled = lanes (left.y4Unsettled, right.y4Unsettled);
        xPrev = lanes (left.xPrev, right.xPrev);
#endif
    }

    KORVANE_ALWAYS_INLINE void process (float& l, float& r) noexcept
    {
#if KORVANE_LADDER_PAIR_SIMD
        const __m128 limit = _mm_set1_ps (LadderLowpass::feedbackLimit);
        const __m128 x = lanes (l, r);

        // minps returns its second operand when the first is NaN, as the scalar clamp does.
        __m128 fb = _mm_add_ps (_mm_mul_ps (halfR, y4Unsettled), _mm_mul_ps (halfR, y3));
        fb = _mm_max_ps (_mm_min_ps (fb, limit), negated (limit));
        __m128 pfb = _mm_add_ps (_mm_mul_ps (pHalfR, y4Unsettled), _mm_mul_ps (pHalfR, y3));
        pfb = _mm_max_ps (_mm_min_ps (pfb, pLimit), negated (pLimit));

        const __m128 settledInput = settled (x);
        const __m128 input = _mm_sub_ps (settledInput, fb);

        const __m128 s1 = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (p, settledInput), stagePart (xPrev, y1)), pfb);
        const __m128 s2 = _mm_add_ps (_mm_mul_ps (p, s1), stagePart (y1, y2));
        const __m128 s3 = _mm_add_ps (_mm_mul_ps (p, s2), stagePart (y2, y3));
        y4Unsettled = _mm_add_ps (_mm_mul_ps (p, s3), stagePart (y3, y4));

        xPrev = input;
        y1 = settled (s1);
        y2 = settled (s2);
        y3 = settled (s3);
        y4 = settled (y4Unsettled);

        const __m128 out = _mm_mul_ps (_mm_mul_ps (y3, levelScale), resonanceScale);
        l = _mm_cvtss_f32 (out);
        r = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
#else
        l = left.process (l);
        r = right.process (r);
#endif
    }

    // Hands the states back to the two filters.
    void store() noexcept
    {
#if KORVANE_LADDER_PAIR_SIMD
        unpack (y1, left.y1, right.y1);
        unpack (y2, left.y2, right.y2);
        unpack (y3, left.y3, right.y3);
        unpack (y4, left.y4, right.y4);
        unpack (y4Unsettled, left.y4Unsettled, right.y4Unsettled);
        unpack (xPrev, left.xPrev, right.xPrev);
#endif
    }

private:
    LadderLowpass& left;
    LadderLowpass& right;

#if KORVANE_LADDER_PAIR_SIMD
    static __m128 lanes (float l, float r) noexcept { return _mm_setr_ps (l, r, 0.0f, 0.0f); }

    static void unpack (__m128 v, float& l, float& r) noexcept
    {
        l = _mm_cvtss_f32 (v);
        r = _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    static __m128 negated (__m128 v) noexcept { return _mm_xor_ps (v, _mm_set1_ps (-0.0f)); }

    // p x previous input - k x previous output of a stage
    KORVANE_ALWAYS_INLINE __m128 stagePart (__m128 previousIn, __m128 previousOut) const noexcept
    {
        return _mm_sub_ps (_mm_mul_ps (p, previousIn), _mm_mul_ps (k, previousOut));
    }

    // settledSample for each lane: the value where it is finite and audible, else 0.
    static __m128 settled (__m128 v) noexcept
    {
        const __m128 magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), v);
        const __m128 keep = _mm_and_ps (_mm_cmpge_ps (magnitude, _mm_set1_ps (inaudibleMagnitude)),
                                        _mm_cmple_ps (magnitude, _mm_set1_ps (FLT_MAX)));
        return _mm_and_ps (keep, v);
    }

    __m128 p, k, halfR, pHalfR, pLimit, levelScale, resonanceScale;
    __m128 y1, y2, y3, y4, y4Unsettled, xPrev;
#endif
};

} // namespace korvane
