// The output noise drawn two samples at a time must be exactly the sequence drawn one by one.
#include "processor/NoiseSource.h"

#include <gtest/gtest.h>

using namespace korvane;

TEST (NoiseSource, PairsAreExactlyTheNextTwoSamples)
{
    for (std::uint64_t seed : { 0ULL, 1ULL, 0x123456789abcULL, 0xffffffffffffULL, 0xdeadbeefcafeULL })
    {
        NoiseSource single (seed), paired (seed);
        for (int i = 0; i < 100000; ++i)
        {
            float first = 0.0f, second = 0.0f;
            paired.nextNoisePair (first, second);
            const float expectedFirst = single.nextNoise();
            const float expectedSecond = single.nextNoise();
            ASSERT_EQ (first, expectedFirst) << "seed " << seed << " pair " << i;
            ASSERT_EQ (second, expectedSecond) << "seed " << seed << " pair " << i;
            ASSERT_LE (std::abs (first), 0.00001f);
        }
    }
}
