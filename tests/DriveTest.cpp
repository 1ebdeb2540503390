/*
 * Checks the foldback drive from the outside. The static fold mirrors any value outside [-1, 1]
 * back into that range, and leaves values inside it bit for bit. An active drive scales by the
 * input gain, folds, then scales by the output gain, while an inactive one passes samples
 * untouched. The normalised settings map to decibels, as the test values show: the input runs from
 * 0 dB at 0 to +24 dB at 1, and the output from -12 dB at 0 to +12 dB at 1. Processing a chunk
 * must give exactly what the single-sample path gives.
 */
#include "processor/CrxFoldbackDistortion.h"
#include "processor/EngineLaws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

using namespace korvane;

TEST (FoldbackDrive, FoldReflectsAtPlusMinusOneAsOftenAsNeeded)
{
    // Folding is a triangle wave of period 4. For 1.585 the result is 2 - 1.585 = 0.415, and for
    // 3.5 it is 2 - 3.5 = -1.5, mirrored again at -1 to -0.5. Large inputs such as 9 and -11 check
    // that the mirroring repeats as often as needed.
    const struct { float in, out; } cases[] = {
        { 0.0f, 0.0f }, { 0.3f, 0.3f }, { -1.0f, -1.0f }, { 1.0f, 1.0f },
        { 1.585f, 0.415f }, { 1.5f, 0.5f }, { -1.5f, -0.5f }, { 2.0f, 0.0f },
        { 2.5f, -0.5f }, { 3.0f, -1.0f }, { 3.5f, -0.5f }, { 4.0f, 0.0f },
        { 5.0f, 1.0f }, { -5.25f, -0.75f }, { 9.0f, 1.0f }, { -11.0f, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (CrxFoldbackDistortion::fold (c.in), c.out, 1e-6) << "fold (" << c.in << ")";
}

TEST (FoldbackDrive, SamplesWithinUnityPassBitExact)
{
    // EXPECT_EQ rather than EXPECT_NEAR: in-range samples must not pass through any arithmetic
    // that could round them.
    for (float v : { 1.0e-10f, -3.0e-7f, 0.123456f, -0.999999f, 1.0f })
        EXPECT_EQ (CrxFoldbackDistortion::fold (v), v);
}

TEST (FoldbackDrive, FullInputGainFoldsATenthBackToPoint415)
{
    CrxFoldbackDistortion drive;
    drive.setActive (true);
    drive.setInputGain (1.0f);   // +24 dB, x 15.85
    drive.setOutputGain (0.75f); // +6 dB
    // Exact equality with 10^(24/20) pins the +24 dB end of the input law.
    EXPECT_EQ (drive.getInputGain(), (float) std::pow (10.0, 1.2));

    const float y = 0.1f * drive.getInputGain();
    EXPECT_NEAR (y, 1.585f, 1e-3);
    // y = 1.585 lies between 1 and 3, so it folds to 2 - y before the output gain.
    EXPECT_NEAR (drive.process (0.1f), (2.0f - y) * gainLawLinear (0.75f), 1e-6);
    EXPECT_NEAR (drive.process (0.1f) / drive.getOutputGain(), 0.415f, 1e-3);
    // The fold is odd-symmetric, so a negative input gives the mirrored result.
    EXPECT_NEAR (drive.process (-0.1f), -(2.0f - y) * gainLawLinear (0.75f), 1e-6);
}

TEST (FoldbackDrive, NeutralGainsPassUnityRangeUnchangedAndFoldTheRest)
{
    CrxFoldbackDistortion drive;
    drive.setActive (true);
    drive.setInputGain (0.0f);
    drive.setOutputGain (0.5f);
    // An input setting of 0 and an output setting of 0.5 are both unity gain.
    EXPECT_EQ (drive.getInputGain(), 1.0f);
    EXPECT_EQ (drive.getOutputGain(), 1.0f);
    for (float x : { -1.0f, -0.5f, 0.0f, 0.25f, 0.999f, 1.0f })
        EXPECT_EQ (drive.process (x), x);
    // With unity gains, 1.25 folds to 2 - 1.25 = 0.75.
    EXPECT_FLOAT_EQ (drive.process (1.25f), 0.75f);
    EXPECT_FLOAT_EQ (drive.process (-1.25f), -0.75f);
}

TEST (FoldbackDrive, InactiveDrivePassesEverythingUnchanged)
{
    CrxFoldbackDistortion drive;
    drive.setInputGain (1.0f);
    drive.setOutputGain (0.0f);
    // The drive starts inactive, so the extreme gains set above have no effect.
    EXPECT_FALSE (drive.isActive());
    for (float x : { -3.0f, 0.1f, 2.0f })
        EXPECT_EQ (drive.process (x), x);
}

TEST (FoldbackDrive, NonFiniteSamplesNeitherHangNorStick)
{
    CrxFoldbackDistortion drive;
    drive.setActive (true);
    drive.setInputGain (1.0f);
    EXPECT_TRUE (std::isnan (drive.process (std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE (std::isnan (drive.process (std::numeric_limits<float>::infinity())));
    // The fold of a huge value must finish and land in range, not step one reflection at a time.
    const float huge = drive.process (1.0e30f);
    EXPECT_TRUE (huge >= -1.0f && huge <= 1.0f);
    // The next sample must not inherit the NaN. The expectation relies on the default output gain
    // being unity.
    EXPECT_NEAR (drive.process (0.01f), 0.01f * drive.getInputGain(), 1e-7);
}

TEST (FoldbackDrive, NormalisedGainsFollowTheDriveLaws)
{
    CrxFoldbackDistortion drive;
    drive.setActive (true);
    drive.setInputGain (0.5f);  // +12 dB
    drive.setOutputGain (0.25f); // -6 dB
    const float in = drive.getInputGain(), out = drive.getOutputGain();
    EXPECT_FLOAT_EQ (in, (float) std::pow (10.0, 0.6));
    EXPECT_FLOAT_EQ (out, (float) std::pow (10.0, -0.3));
    // 0.1 × 3.98 stays inside unity, so no folding happens and the result is the plain product.
    EXPECT_FLOAT_EQ (drive.process (0.1f), 0.1f * in * out);
}

TEST (ClippingDrive, LinearGainsAreTakenAsGivenAndNonFiniteOnesIgnored)
{
    CrxFoldbackDistortion drive;
    drive.setLinearGains (2.0f, 0.5f);
    EXPECT_EQ (drive.getInputGain(), 2.0f);
    EXPECT_EQ (drive.getOutputGain(), 0.5f);
    // Non-finite gains from either setter leave the previous gains in place.
    drive.setLinearGains (std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());
    drive.setInputGain (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (drive.getInputGain(), 2.0f);
    EXPECT_EQ (drive.getOutputGain(), 0.5f);
}

// The drive over a chunk of samples folds four at a time; every sample must come out bit for
// bit as the drive gives it alone, at any gains, for loud, huge, tiny and non-finite input, and
// for chunks of any length.
TEST (FoldbackDrive, ChunksGiveExactlyWhatSingleSamplesGive)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // These specials sit just inside and just outside unity, on exact fold points, at huge and
    // tiny magnitudes, and at the non-finite values.
    const float specials[] = { 0.0f, -0.0f, 1.0f, -1.0f, 1.0000001f, -1.0000001f, 0.99999994f, 3.0f, -3.0f, 5.0f,
                               1.0e-30f, -1.0e-30f, 1.0e14f, 3.0e15f, -3.0e15f, 1.0e30f, inf, -inf, nan,
                               std::numeric_limits<float>::max(), 2.9999998f, 4.0f, -4.0f, 7.0000005f };
    std::vector<float> input;
    // Every fifth sample is a special; the others are a sine scaled by up to 23, so most of them
    // fold.
    for (int i = 0; i < 600; ++i)
        input.push_back (i % 5 == 0 ? specials[(size_t) i / 5 % std::size (specials)]
                                    : (float) std::sin (i * 0.37) * (1.0f + (float) (i % 23)));

    for (const auto& gains : { std::pair { 1.0f, 1.0f }, std::pair { 3.0197318f, 0.5f }, std::pair { 15.848932f, 2.0f },
                              std::pair { 0.25f, 1.0f } })
        for (int length : { 1, 3, 4, 7, 128, 600 })
        {
            CrxFoldbackDistortion drive;
            drive.setActive (true);
            drive.setLinearGains (gains.first, gains.second);
            std::vector<float> chunk (input.begin(), input.begin() + length);
            drive.process (chunk.data(), length);
            for (int i = 0; i < length; ++i)
            {
                const float expected = drive.process (input[(size_t) i]);
                // memcmp compares bits, so NaN must match NaN and -0 must stay distinct from +0,
                // which == would not check.
                ASSERT_TRUE (std::memcmp (&chunk[(size_t) i], &expected, sizeof (float)) == 0)
                    << "gain " << gains.first << ", length " << length << ", sample " << i << " (" << input[(size_t) i]
                    << "): " << chunk[(size_t) i] << " instead of " << expected;
            }
        }
}
