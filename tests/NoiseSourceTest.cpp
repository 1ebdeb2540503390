// The output noise drawn several samples at a time must be exactly the sequence drawn one by
// one.
#include "processor/NoiseSource.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korvane;

namespace
{
// Each seed starts two generators in the same state, so any divergence between the drawing methods
// shows up as a mismatch.
const std::uint64_t seeds[] = { 0ULL, 1ULL, 0x123456789abcULL, 0xffffffffffffULL, 0xdeadbeefcafeULL };
}

TEST (NoiseSource, PairsAreExactlyTheNextTwoSamples)
{
    for (std::uint64_t seed : seeds)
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
            // Only the first sample of each pair is held to a magnitude of at most 0.00001.
            ASSERT_LE (std::abs (first), 0.00001f);
        }
    }
}

// Every way of working the lanes this processor supports gives the same sequence.
TEST (NoiseSource, FilledBlocksAreExactlyTheNextSamplesForOneOrTwoChannels)
{
    for (auto lanes : { NoiseSource::Lanes::portable, NoiseSource::Lanes::avx512 })
    for (std::uint64_t seed : seeds)
    {
        NoiseSource single (seed), filled (seed);
        // A lane mode the processor cannot run is skipped, so only the supported paths are
        // compared.
        if (! filled.useLanes (lanes))
            continue;
        // single is never reset between counts or channel modes. Each fill must therefore draw
        // exactly count samples (twice that in stereo), and a zero count must draw none, or every
        // later comparison shifts.
        for (int count : { 1, 2, 3, 4, 5, 7, 16, 127, 128, 0, 513 })
        {
            for (bool stereo : { false, true })
            {
                std::vector<float> left ((size_t) count + 1, 9.0f), right ((size_t) count + 1, 9.0f);
                // In stereo each frame takes two consecutive samples, left then right, matching
                // the draw order of the loop below; in mono right is null and its buffer stays
                // untouched.
                filled.fill (left.data(), stereo ? right.data() : nullptr, count);
                for (int i = 0; i < count; ++i)
                {
                    ASSERT_EQ (left[(size_t) i], single.nextNoise()) << "lanes " << (int) lanes << ", seed " << seed << ", count " << count << ", sample " << i;
                    if (stereo)
                    {
                        ASSERT_EQ (right[(size_t) i], single.nextNoise()) << "seed " << seed << ", count " << count << ", sample " << i;
                    }
                }
                EXPECT_EQ (left[(size_t) count], 9.0f);   // nothing written past the block
                EXPECT_EQ (right[(size_t) count], 9.0f);
            }
        }
    }
}
