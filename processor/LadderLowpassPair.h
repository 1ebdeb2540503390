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

// The left and right filters run side by side in vector registers for the length of a chunk
// of samples: the two channels' values of a quantity share a register. Each lane performs
// exactly the operations of LadderLowpass::process, so the results are bit for bit those of
// two separate calls.
//
// Taken from the two filters at construction and handed back by store(). Both filters must
// be active; an inactive one passes its input and is not used with a pair.
class LadderLowpassPair
{
public:
    // The two filters' coefficients side by side. Built again whenever either filter's
    // settings change, so a chunk only loads them.
    struct Coefficients
    {
#if KORVANE_LADDER_PAIR_SIMD
        __m128 p, k, pSquared, pCubed, halfR, pHalfR, pLimit, levelScale, resonanceScale;
        __m128 limit, negativeLimit, negativePLimit, signBit, smallest, largest;
#endif
        static Coefficients of (const LadderLowpass& left, const LadderLowpass& right) noexcept
        {
            Coefficients c;
#if KORVANE_LADDER_PAIR_SIMD
            c.p = lanes (left.p, right.p);
            c.k = lanes (left.k, right.k);
            c.pSquared = lanes (left.pSquared, right.pSquared);
            c.pCubed = lanes (left.pCubed, right.pCubed);
            c.halfR = lanes (left.halfR, right.halfR);
            c.pHalfR = lanes (left.pHalfR, right.pHalfR);
            c.pLimit = lanes (left.pFeedbackLimit, right.pFeedbackLimit);
            c.negativePLimit = negated (c.pLimit);
            c.limit = _mm_set1_ps (LadderLowpass::feedbackLimit);
            c.negativeLimit = negated (c.limit);
            c.signBit = _mm_set1_ps (-0.0f);
            c.smallest = _mm_set1_ps (inaudibleMagnitude);
            c.largest = _mm_set1_ps (FLT_MAX);
            c.levelScale = lanes (left.levelScale, right.levelScale);
            c.resonanceScale = lanes (left.resonanceScale, right.resonanceScale);
#else
            (void) left;
            (void) right;
#endif
            return c;
        }
    };

    // coefficients must be Coefficients::of (leftFilter, rightFilter) for their present settings.
    LadderLowpassPair (LadderLowpass& leftFilter, LadderLowpass& rightFilter, const Coefficients& coefficients) noexcept
        : left (leftFilter), right (rightFilter), c (coefficients)
    {
#if KORVANE_LADDER_PAIR_SIMD
        xPrev = lanes (left.xPrev, right.xPrev);
        y1 = lanes (left.y1, right.y1);
        y2 = lanes (left.y2, right.y2);
        y3 = lanes (left.y3, right.y3);
        y4 = lanes (left.y4, right.y4);
        unsettled3 = lanes (left.y3Unsettled, right.y3Unsettled);
        unsettled4 = lanes (left.y4Unsettled, right.y4Unsettled);
#endif
    }

    // Each quantity has the left channel in lane 0 and the right in lane 1; lanes 2 and 3 hold
    // zeros throughout. The chains of dependent operations from one sample to the next are
    // kept short: the clamp of the feedback and the settling of the stage outputs almost never
    // change a value, so each is applied behind a branch that checks whether it would. The
    // branches are predicted, and the next sample's stages need not wait for the checks.
    KORVANE_ALWAYS_INLINE void process (float& l, float& r) noexcept
    {
#if KORVANE_LADDER_PAIR_SIMD
        const __m128 settledInput = settled (lanes (l, r));

        // halfR x y4 + halfR x y3 (unsettled), and the same with p x halfR, clamped. A NaN
        // fails the check and is clamped as the scalar clamp does (minps returns its second
        // operand when the first is NaN).
        __m128 fb = _mm_add_ps (_mm_mul_ps (c.halfR, unsettled4), _mm_mul_ps (c.halfR, unsettled3));
        __m128 pfb = _mm_add_ps (_mm_mul_ps (c.pHalfR, unsettled4), _mm_mul_ps (c.pHalfR, unsettled3));
        const __m128 inside = _mm_and_ps (_mm_and_ps (_mm_cmplt_ps (fb, c.limit), _mm_cmpgt_ps (fb, c.negativeLimit)),
                                          _mm_and_ps (_mm_cmplt_ps (pfb, c.pLimit), _mm_cmpgt_ps (pfb, c.negativePLimit)));
        if (__builtin_expect ((_mm_movemask_ps (inside) & 3) != 3, 0))
        {
            fb = _mm_max_ps (_mm_min_ps (fb, c.limit), c.negativeLimit);
            pfb = _mm_max_ps (_mm_min_ps (pfb, c.pLimit), c.negativePLimit);
        }

        // Each stage's part from the previous sample: p x previous input - k x previous output.
        const __m128 c1 = _mm_sub_ps (_mm_mul_ps (c.p, xPrev), _mm_mul_ps (c.k, y1));
        const __m128 c2 = _mm_sub_ps (_mm_mul_ps (c.p, y1), _mm_mul_ps (c.k, y2));
        const __m128 c3 = _mm_sub_ps (_mm_mul_ps (c.p, y2), _mm_mul_ps (c.k, y3));
        const __m128 c4 = _mm_sub_ps (_mm_mul_ps (c.p, y3), _mm_mul_ps (c.k, y4));

        xPrev = _mm_sub_ps (settledInput, fb);

        const __m128 s1 = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (c.p, settledInput), c1), pfb);
        const __m128 s2 = _mm_add_ps (_mm_mul_ps (c.p, s1), c2);
        unsettled3 = _mm_add_ps (_mm_mul_ps (c.pSquared, s1), _mm_add_ps (_mm_mul_ps (c.p, c2), c3));
        unsettled4 = _mm_add_ps (_mm_mul_ps (c.pCubed, s1),
                                 _mm_add_ps (_mm_add_ps (_mm_mul_ps (c.pSquared, c2), _mm_mul_ps (c.p, c3)), c4));

        y1 = s1;
        y2 = s2;
        y3 = unsettled3;
        y4 = unsettled4;
        if (__builtin_expect (! (allAudible (_mm_movelh_ps (s1, s2)) && allAudible (_mm_movelh_ps (unsettled3, unsettled4))), 0))
        {
            y1 = settled (s1);
            y2 = settled (s2);
            y3 = settled (unsettled3);
            y4 = settled (unsettled4);
        }

        const __m128 out = _mm_mul_ps (_mm_mul_ps (y3, c.levelScale), c.resonanceScale);
        l = _mm_cvtss_f32 (out);
        r = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
#else
        l = left.process (l);
        r = right.process (r);
#endif
    }

    // The filters over a chunk of each channel, in place.
    void process (float* l, float* r, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            process (l[i], r[i]);
    }

    // Hands the states back to the two filters.
    void store() noexcept
    {
#if KORVANE_LADDER_PAIR_SIMD
        storeLanes (xPrev, left.xPrev, right.xPrev);
        storeLanes (y1, left.y1, right.y1);
        storeLanes (y2, left.y2, right.y2);
        storeLanes (y3, left.y3, right.y3);
        storeLanes (y4, left.y4, right.y4);
        storeLanes (unsettled3, left.y3Unsettled, right.y3Unsettled);
        storeLanes (unsettled4, left.y4Unsettled, right.y4Unsettled);
#endif
    }

private:
    LadderLowpass& left;
    LadderLowpass& right;
    const Coefficients c;

#if KORVANE_LADDER_PAIR_SIMD
    static __m128 lanes (float leftValue, float rightValue) noexcept { return _mm_setr_ps (leftValue, rightValue, 0.0f, 0.0f); }
    static __m128 negated (__m128 v) noexcept { return _mm_xor_ps (v, _mm_set1_ps (-0.0f)); }
    static void storeLanes (__m128 v, float& leftValue, float& rightValue) noexcept
    {
        alignas (16) float values[4];
        _mm_store_ps (values, v);
        leftValue = values[0];
        rightValue = values[1];
    }

    // settledSample for each lane: the value where it is finite and audible, else 0.
    KORVANE_ALWAYS_INLINE __m128 settled (__m128 v) const noexcept
    {
        const __m128 magnitude = _mm_andnot_ps (c.signBit, v);
        const __m128 keep = _mm_and_ps (_mm_cmpge_ps (magnitude, c.smallest), _mm_cmple_ps (magnitude, c.largest));
        return _mm_and_ps (keep, v);
    }

    // Whether settling leaves all four lanes as they are (lanes 0, 1 of two quantities).
    KORVANE_ALWAYS_INLINE bool allAudible (__m128 v) const noexcept
    {
        const __m128 magnitude = _mm_andnot_ps (c.signBit, v);
        return _mm_movemask_ps (_mm_and_ps (_mm_cmpge_ps (magnitude, c.smallest), _mm_cmple_ps (magnitude, c.largest))) == 15;
    }

    __m128 xPrev;                   // previous input of stage 1
    __m128 y1, y2, y3, y4;          // stage outputs (settled)
    __m128 unsettled3, unsettled4;  // stage outputs 3 and 4 before settling, for the feedback
#endif
};

} // namespace korvane
