// The two channels' filters run side by side in one vector register; every output and state
// must be bit for bit what two separate filters give, including non-finite and tiny input.
#include "processor/LadderLowpassPair.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

using namespace korvane;

namespace
{
// Compares bit patterns rather than using ==, so NaNs must match and 0 and -0 must not be
// confused.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

// Settings are given as normalised values and converted with cutoffFor and resonanceFor.
LadderLowpass filterWith (double rate, double cutoffValue, double resoValue)
{
    LadderLowpass f;
    f.setRate (rate);
    f.setParameters (LadderLowpass::cutoffFor (cutoffValue), LadderLowpass::resonanceFor (resoValue));
    return f;
}

// Each draw is one of 40 cases: NaN, infinity, zero, minus zero and 1e-20 once each, largest
// magnitudes four times, and otherwise uniform in -2 to 2.
float sampleFrom (std::mt19937& rng)
{
    switch (rng() % 40)
    {
        case 0: return std::numeric_limits<float>::quiet_NaN();
        case 1: return std::numeric_limits<float>::infinity();
        case 2: case 3: return std::numeric_limits<float>::max(); // two in a row overflow the stages
        case 6: case 7: return -std::numeric_limits<float>::max();
        case 8: return 1.0e-20f;
        case 4: return 0.0f;
        case 5: return -0.0f;
        default: return std::uniform_real_distribution<float> (-2.0f, 2.0f) (rng);
    }
}
}

TEST (LadderLowpassPair, GivesExactlyWhatTwoSeparateFiltersGive)
{
    struct Setting { double rate, cutoff, reso; };
    const Setting settings[] = { { 48000.0, 1.0, 0.0 }, { 44100.0, 1.0, 1.0 }, { 48000.0, 0.6, 0.5 },
                                 { 96000.0, 0.2, 0.9 }, { 22050.0, 0.05, 0.3 }, { 48000.0, 0.0, 1.0 } };
    // A fixed seed makes any failure repeat.
    std::mt19937 rng (7);

    for (const auto& s : settings)
    {
        SCOPED_TRACE (testing::Message() << s.rate << " Hz, cutoff " << s.cutoff << ", resonance " << s.reso);
        auto separateL = filterWith (s.rate, s.cutoff, s.reso), separateR = filterWith (s.rate, s.cutoff, s.reso);
        // The copies start in the same state as the separate filters they are checked against.
        auto pairedL = separateL, pairedR = separateR;

        for (int chunk = 0; chunk < 40; ++chunk)
        {
            // A new pair is built for every chunk of 100 samples from both filters' current state
            // and coefficients, so loading and storing are tested as well as processing.
            LadderLowpassPair pair (pairedL, pairedR, LadderLowpassPair::Coefficients::of (pairedL, pairedR));
            for (int i = 0; i < 100; ++i)
            {
                const float inL = sampleFrom (rng), inR = sampleFrom (rng);
                float l = inL, r = inR;
                pair.process (l, r);
                const float expectedL = separateL.process (inL), expectedR = separateR.process (inR);
                ASSERT_TRUE (sameBits (l, expectedL)) << "chunk " << chunk << " sample " << i << ": " << l << " vs " << expectedL;
                ASSERT_TRUE (sameBits (r, expectedR)) << "chunk " << chunk << " sample " << i << ": " << r << " vs " << expectedR;
            }
            // Writes the pair's state back into pairedL and pairedR; without this the next chunk's
            // pair would start from stale state.
            pair.store();

            // The handed-back state carries on exactly in the single-channel filter.
            const float x = sampleFrom (rng);
            ASSERT_TRUE (sameBits (pairedL.process (x), separateL.process (x)));
            // The right channel gets -x so the two channels see different input.
            ASSERT_TRUE (sameBits (pairedR.process (-x), separateR.process (-x)));
        }
    }
}
