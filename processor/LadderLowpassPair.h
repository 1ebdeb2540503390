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
// of samples: the two channels' values of a quantity share a register, and two stages'
// values share one where that saves instructions. Each lane performs exactly the operations
// of LadderLowpass::process, so the results are bit for bit those of two separate calls.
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
            c.p = lanes (left.p, right.p, left.p, right.p);
            c.k = lanes (left.k, right.k, left.k, right.k);
            c.pSquared = lanes (left.pSquared, right.pSquared, left.pSquared, right.pSquared);
            c.pCubed = lanes (left.pCubed, right.pCubed, left.pCubed, right.pCubed);
            c.halfR = lanes (left.halfR, right.halfR, left.halfR, right.halfR);
            c.pHalfR = lanes (left.pHalfR, right.pHalfR, left.pHalfR, right.pHalfR);
            c.pLimit = lanes (left.pFeedbackLimit, right.pFeedbackLimit, left.pFeedbackLimit, right.pFeedbackLimit);
            c.negativePLimit = negated (c.pLimit);
            c.limit = _mm_set1_ps (LadderLowpass::feedbackLimit);
            c.negativeLimit = negated (c.limit);
            c.signBit = _mm_set1_ps (-0.0f);
            c.smallest = _mm_set1_ps (inaudibleMagnitude);
            c.largest = _mm_set1_ps (FLT_MAX);
            c.levelScale = lanes (left.levelScale, right.levelScale, left.levelScale, right.levelScale);
            c.resonanceScale = lanes (left.resonanceScale, right.resonanceScale, left.resonanceScale, right.resonanceScale);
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
        xPrev = lanes (left.xPrev, right.xPrev, 0.0f, 0.0f);
        y12 = lanes (left.y1, right.y1, left.y2, right.y2);
        y34 = lanes (left.y3, right.y3, left.y4, right.y4);
        unsettled34 = lanes (left.y3Unsettled, right.y3Unsettled, left.y4Unsettled, right.y4Unsettled);
#endif
    }

    KORVANE_ALWAYS_INLINE void process (float& l, float& r) noexcept
    {
#if KORVANE_LADDER_PAIR_SIMD
        const __m128 x = lanes (l, r, 0.0f, 0.0f);

        // halfR x y4 + halfR x y3 (unsettled) in the low lanes, then clamped; minps returns its
        // second operand when the first is NaN, as the scalar clamp does.
        const __m128 h = _mm_mul_ps (c.halfR, unsettled34);
        __m128 fb = _mm_add_ps (_mm_movehl_ps (h, h), h);
        fb = _mm_max_ps (_mm_min_ps (fb, c.limit), c.negativeLimit);
        const __m128 ph = _mm_mul_ps (c.pHalfR, unsettled34);
        __m128 pfb = _mm_add_ps (_mm_movehl_ps (ph, ph), ph);
        pfb = _mm_max_ps (_mm_min_ps (pfb, c.pLimit), c.negativePLimit);

        // Each stage's part from the previous sample: p x previous input - k x previous output.
        const __m128 c12 = _mm_sub_ps (_mm_mul_ps (c.p, _mm_movelh_ps (xPrev, y12)), _mm_mul_ps (c.k, y12));
        const __m128 c34 = _mm_sub_ps (_mm_mul_ps (c.p, _mm_shuffle_ps (y12, y34, _MM_SHUFFLE (1, 0, 3, 2))), _mm_mul_ps (c.k, y34));
        const __m128 c2 = _mm_movehl_ps (c12, c12);
        const __m128 c4 = _mm_movehl_ps (c34, c34);

        const __m128 settledInput = settled (x);
        xPrev = _mm_sub_ps (settledInput, fb);

        const __m128 s1 = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (c.p, settledInput), c12), pfb);
        const __m128 s2 = _mm_add_ps (_mm_mul_ps (c.p, s1), c2);
        const __m128 s3 = _mm_add_ps (_mm_mul_ps (c.pSquared, s1), _mm_add_ps (_mm_mul_ps (c.p, c2), c34));
        const __m128 s4 = _mm_add_ps (_mm_mul_ps (c.pCubed, s1),
                                      _mm_add_ps (_mm_add_ps (_mm_mul_ps (c.pSquared, c2), _mm_mul_ps (c.p, c34)), c4));

        y12 = settled (_mm_movelh_ps (s1, s2));
        unsettled34 = _mm_movelh_ps (s3, s4);
        y34 = settled (unsettled34);

        const __m128 out = _mm_mul_ps (_mm_mul_ps (y34, c.levelScale), c.resonanceScale);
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
        alignas (16) float v[4];
        _mm_store_ps (v, xPrev);
        left.xPrev = v[0]; right.xPrev = v[1];
        _mm_store_ps (v, y12);
        left.y1 = v[0]; right.y1 = v[1]; left.y2 = v[2]; right.y2 = v[3];
        _mm_store_ps (v, y34);
        left.y3 = v[0]; right.y3 = v[1]; left.y4 = v[2]; right.y4 = v[3];
        _mm_store_ps (v, unsettled34);
        left.y3Unsettled = v[0]; right.y3Unsettled = v[1]; left.y4Unsettled = v[2]; right.y4Unsettled = v[3];
#endif
    }

private:
    LadderLowpass& left;
    LadderLowpass& right;
    const Coefficients c;

#if KORVANE_LADDER_PAIR_SIMD
    static __m128 lanes (float lane0, float lane1, float lane2, float lane3) noexcept { return _mm_setr_ps (lane0, lane1, lane2, lane3); }
    static __m128 negated (__m128 v) noexcept { return _mm_xor_ps (v, _mm_set1_ps (-0.0f)); }

    // settledSample for each lane: the value where it is finite and audible, else 0.
    KORVANE_ALWAYS_INLINE __m128 settled (__m128 v) const noexcept
    {
        const __m128 magnitude = _mm_andnot_ps (c.signBit, v);
        const __m128 keep = _mm_and_ps (_mm_cmpge_ps (magnitude, c.smallest), _mm_cmple_ps (magnitude, c.largest));
        return _mm_and_ps (keep, v);
    }

    // Lanes: left, right of a quantity; a second quantity's left, right where named so.
    __m128 xPrev;          // previous input of stage 1
    __m128 y12, y34;       // stage outputs 1, 2 and 3, 4 (settled)
    __m128 unsettled34;    // stage outputs 3, 4 before settling, for the feedback
#endif
};

} // namespace korvane
