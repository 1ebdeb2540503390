#include "processor/LadderLowpass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>
#if defined (__SSE__) || defined (__x86_64__)
 #include <xmmintrin.h>
#endif

using namespace korvane;

namespace
{
// Lets the CPU compute with denormals, so a tail that decays into them would be seen.
struct DenormalsAllowed
{
#if defined (__SSE__) || defined (__x86_64__)
    unsigned int saved = _mm_getcsr();
    DenormalsAllowed() { _mm_setcsr (saved & ~0x8040u); }
    ~DenormalsAllowed() { _mm_setcsr (saved); }
#endif
};

bool zeroOrNormal (float v) { return v == 0.0f || std::fpclassify (v) == FP_NORMAL; }

LadderLowpass makeFilter (double rate, double cutoffValue, double resoValue)
{
    LadderLowpass f;
    f.setRate (rate);
    f.setParameters (LadderLowpass::cutoffFor (cutoffValue), LadderLowpass::resonanceFor (resoValue));
    return f;
}

// The gain of the three one-pole stages a steady input settles through.
double cascadeGain (const LadderLowpass& f)
{
    const double g = 2.0 * f.getP() / (1.0 + f.getK());
    return g * g * g;
}

// Feeds a steady input long enough to settle and returns the last output.
float settle (LadderLowpass& f, float input, int samples)
{
    float out = 0.0f;
    for (int i = 0; i < samples; ++i)
        out = f.process (input);
    return out;
}

struct CoefficientCase
{
    double rate, cutoffValue, resoValue;
    float p, k, r;
};
} // namespace

TEST (LadderLowpass, CoefficientsFollowCutoffResonanceAndRate)
{
    const CoefficientCase cases[] = {
        // Full cutoff at 48 kHz: f = 0.459375, the corner at 11025 Hz, no resonance.
        { 48000.0, 1.0, 0.0, 0.658054681f, 0.32115024f, 0.0f },
        // 44.1 kHz, full resonance: f = 0.5.
        { 44100.0, 1.0, 1.0, 0.7f, 0.414213562f, 1.22769228f },
        // Half cutoff (c = 1/16) and half resonance (q = 1/4) at 96 kHz.
        { 96000.0, 0.5, 0.5, 0.0256749798f, -0.954904787f, 1.35845469f },
        // Rates below 44.1 kHz are tuned as 44.1 kHz.
        { 22050.0, 1.0, 0.0, 0.7f, 0.414213562f, 0.0f },
        // A rate not yet known (0) likewise.
        { 0.0, 1.0, 0.0, 0.7f, 0.414213562f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rate << " cutoff " << c.cutoffValue << " reso " << c.resoValue);
        const auto f = makeFilter (c.rate, c.cutoffValue, c.resoValue);
        EXPECT_NEAR (f.getP(), c.p, 2e-7);
        EXPECT_NEAR (f.getK(), c.k, 2e-7);
        EXPECT_NEAR (f.getR(), c.r, 2e-6);
    }
}

TEST (LadderLowpass, StartsActiveAtFullCutoffWithoutResonance)
{
    LadderLowpass f;
    EXPECT_TRUE (f.isActive());
    EXPECT_EQ (f.getCutoff(), 1.0f);
    EXPECT_EQ (f.getResonance(), 0.0f);
    EXPECT_EQ (f.getRate(), 0.0);
    EXPECT_NEAR (f.getP(), 0.7f, 1e-7);
}

TEST (LadderLowpass, ImpulseLeavesThroughTheThirdStageAtUnityScaleWhenFullyOpen)
{
    auto f = makeFilter (48000.0, 1.0, 0.0);
    const float p = f.getP(), k = f.getK();

    // First sample: each stage passes p times its input, the output is the third stage.
    EXPECT_FLOAT_EQ (f.process (1.0f), p * p * p);

    // Second sample, input 0: y1 = p - k p, y2 = p y1 + p p - k p^2, y3 likewise.
    const float y1 = p * 1.0f - k * p;
    const float y2 = p * y1 + p * p - k * (p * p);
    const float y3 = p * y2 + p * (p * p) - k * (p * p * p);
    EXPECT_FLOAT_EQ (f.process (0.0f), y3);
}

TEST (LadderLowpass, SettlesOnTheCascadeGainForSteadyInput)
{
    auto f = makeFilter (48000.0, 1.0, 0.0);
    EXPECT_NEAR (settle (f, 0.5f, 2000), 0.5 * cascadeGain (f), 1e-5);
}

TEST (LadderLowpass, ResonanceFeedbackIsLimitedWhateverItsCoefficient)
{
    // Full resonance and cutoff at 44.1 kHz: r = 1.23, so a steady input of 100 would feed back
    // far more than 0.81; the first stage sees 100 - 0.81. The level factor is
    // 1 x (1 x ((0.501 - 0.5) x 1.8 + 1) + 1) = 2.0018.
    auto f = makeFilter (44100.0, 1.0, 1.0);
    EXPECT_NEAR (settle (f, 100.0f, 4000), (100.0 - 0.81) * cascadeGain (f) * 2.0018, 2e-3);
    EXPECT_NEAR (settle (f, -100.0f, 4000), (-100.0 + 0.81) * cascadeGain (f) * 2.0018, 2e-3);
}

TEST (LadderLowpass, LowCutoffLowersTheLevel)
{
    // At cutoff value 0.5 (c = 1/16) the level factor is 0.8 + 0.2/16.
    auto f = makeFilter (48000.0, 0.5, 0.0);
    EXPECT_NEAR (settle (f, 1.0f, 200000), cascadeGain (f) * (0.8 + 0.2 / 16.0), 1e-4);
}

TEST (LadderLowpass, InactiveFilterPassesInputAndKeepsItsState)
{
    auto running = makeFilter (48000.0, 0.6, 0.7);
    auto paused = makeFilter (48000.0, 0.6, 0.7);
    for (int i = 0; i < 100; ++i)
    {
        const float x = std::sin ((float) i * 0.3f);
        EXPECT_EQ (running.process (x), paused.process (x));
    }

    paused.setActive (false);
    EXPECT_EQ (paused.process (0.25f), 0.25f);
    EXPECT_TRUE (std::isnan (paused.process (std::numeric_limits<float>::quiet_NaN())));
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ (paused.process (-7.0f), -7.0f);

    paused.setActive (true);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (running.process (0.1f), paused.process (0.1f)) << "sample " << i;
}

TEST (LadderLowpass, RecoversFromNonFiniteInput)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          3.0e38f };
    for (float value : bad)
    {
        SCOPED_TRACE (value);
        auto disturbed = makeFilter (48000.0, 0.8, 1.0);
        auto clean = makeFilter (48000.0, 0.8, 1.0);
        float difference = 0.0f;
        for (int i = 0; i < 20000; ++i)
        {
            const float x = 0.5f * std::sin ((float) i * 0.05f);
            const float out = disturbed.process (i == 100 || i == 101 ? value : x);
            const float reference = clean.process (x);
            ASSERT_TRUE (std::isfinite (out)) << "sample " << i;
            difference = std::fabs (out - reference);
        }
        EXPECT_LT (difference, 1e-4f);
    }
}

TEST (LadderLowpass, TailDecaysToExactSilenceWithoutDenormals)
{
    DenormalsAllowed allowDenormals;
    auto f = makeFilter (48000.0, 0.3, 0.9);
    f.process (1.0f);
    float last = 1.0f;
    for (int i = 0; i < 200000; ++i)
    {
        last = f.process (0.0f);
        ASSERT_TRUE (zeroOrNormal (last)) << "sample " << i << " " << last;
    }
    EXPECT_EQ (last, 0.0f);
}

TEST (LadderLowpass, IgnoresNonFiniteSettings)
{
    auto f = makeFilter (48000.0, 1.0, 1.0);
    const float p = f.getP(), r = f.getR();
    f.setParameters (std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());
    f.setRate (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (f.getP(), p);
    EXPECT_EQ (f.getR(), r);
    EXPECT_EQ (f.getRate(), 48000.0);
}

namespace
{
// The cascade as it is usually written, stage after stage, for comparison: the filter groups
// the same terms differently to shorten its chain of dependent operations.
struct CascadeAsWritten
{
    float p, k, r, levelScale, resonanceScale;
    float y1 = 0, y2 = 0, y3 = 0, y4 = 0, xPrev = 0, y1Prev = 0, y2Prev = 0, y3Prev = 0;

    CascadeAsWritten (const LadderLowpass& f)
        : p (f.getP()), k (f.getK()), r (f.getR()),
          levelScale (0.8f + 0.19999999f * f.getCutoff()),
          resonanceScale (f.getResonance() * ((0.501f - std::fabs (0.5f - std::pow (f.getCutoff(), 0.25f))) * 1.8f + 1.0f) + 1.0f) {}

    float process (float x)
    {
        const float fb = std::clamp (r * (0.5f * y4 + 0.5f * y3Prev), -0.81f, 0.81f);
        const float input = x - fb;
        y1 = p * input + p * xPrev - k * y1;
        xPrev = input;
        y2 = p * y1 + p * y1Prev - k * y2;
        y1Prev = y1;
        y3 = p * y2 + p * y2Prev - k * y3;
        y2Prev = y2;
        y4 = p * y3 + p * y3Prev - k * y4;
        y3Prev = y3;
        return y3 * levelScale * resonanceScale;
    }
};
}

TEST (LadderLowpass, GroupedTermsSoundAsTheCascadeWrittenStageByStage)
{
    // Only the settings matter here; the expected coefficients are not used.
    const CoefficientCase cases[] = { { 48000.0, 1.0, 0.0, 0, 0, 0 }, { 44100.0, 1.0, 1.0, 0, 0, 0 }, { 48000.0, 0.6, 0.5, 0, 0, 0 },
                                      { 96000.0, 0.3, 0.95, 0, 0, 0 }, { 48000.0, 0.1, 1.0, 0, 0, 0 } };
    for (const auto& c : cases)
    {
        auto filter = makeFilter (c.rate, c.cutoffValue, c.resoValue);
        CascadeAsWritten written (filter);
        float largest = 0.0f;
        for (int i = 0; i < 96000; ++i)
        {
            // A chord with steps in level, so the resonance rings.
            const float x = (i / 4000) % 2 == 0 ? 0.8f * std::sin ((float) i * 0.031f) + 0.3f * std::sin ((float) i * 0.0071f) : 0.0f;
            largest = std::max (largest, std::fabs (filter.process (x) - written.process (x)));
        }
        EXPECT_LT (largest, 1.0e-5f) << c.rate << " Hz, cutoff " << c.cutoffValue << ", resonance " << c.resoValue;
    }
}
