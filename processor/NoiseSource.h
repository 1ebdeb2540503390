#pragma once

#include <chrono>
#include <cstdint>
#include <random>

namespace korvane
{

// The faint output noise: a 48-bit linear congruential generator, seeded from the system at
// construction. nextFloat() gives a value in [0, 1).
class NoiseSource
{
public:
    NoiseSource()
    {
        std::random_device device;
        const auto now = (std::uint64_t) std::chrono::steady_clock::now().time_since_epoch().count();
        seed = ((((std::uint64_t) device() << 32) ^ (std::uint64_t) device() ^ now) & mask);
    }

    explicit NoiseSource (std::uint64_t initialSeed) noexcept : seed (initialSeed & mask) {}

    float nextFloat() noexcept
    {
        seed = (seed * multiplier + increment) & mask;
        return floatFrom (seed);
    }

    // One sample of the output noise: (2r - 1) x 0.00001.
    float nextNoise() noexcept { return noiseFrom (nextFloat()); }

    // The next two samples of the output noise, exactly as two nextNoise() calls give them:
    // both are computed from the current seed (the second with the generator's two-step
    // multiplier), so the chain of dependent multiplications per pair is one step long.
    void nextNoisePair (float& first, float& second) noexcept
    {
        const std::uint64_t firstSeed = (seed * multiplier + increment) & mask;
        seed = (seed * twoStepMultiplier + twoStepIncrement) & mask;
        first = noiseFrom (floatFrom (firstSeed));
        second = noiseFrom (floatFrom (seed));
    }

    // Fills a block with the next samples of the output noise, exactly as nextNoise() calls
    // would: one per sample, or for two channels left then right for each sample (right null
    // for one channel). Four draws are computed at a time from one seed, so the dependent
    // multiplications are a quarter of the draws; the draws' top bits are gathered as integers
    // first and scaled to noise in a loop of vector instructions.
    void fill (float* left, float* right, int count) noexcept
    {
        // The generator advanced by 1 to 4 steps at once: seed x multiplier + increment.
        struct Jump { std::uint64_t multiplier, increment; };
        constexpr Jump one { multiplier, increment };
        constexpr Jump two { (one.multiplier * multiplier) & mask, (one.increment * multiplier + increment) & mask };
        constexpr Jump three { (two.multiplier * multiplier) & mask, (two.increment * multiplier + increment) & mask };
        constexpr Jump four { (three.multiplier * multiplier) & mask, (three.increment * multiplier + increment) & mask };

        constexpr int piece = 64;
        std::int32_t first[piece], second[piece]; // the draws for left and right (or two in turn)
        while (count > 0)
        {
            const int n = count < piece ? count : piece;
            int i = 0;
            if (right == nullptr)
            {
                for (; i + 4 <= n; i += 4)
                {
                    const std::uint64_t s = seed;
                    seed = (s * four.multiplier + four.increment) & mask;
                    first[i] = centred ((s * one.multiplier + one.increment) & mask);
                    first[i + 1] = centred ((s * two.multiplier + two.increment) & mask);
                    first[i + 2] = centred ((s * three.multiplier + three.increment) & mask);
                    first[i + 3] = centred (seed);
                }
                for (; i < n; ++i)
                {
                    seed = (seed * multiplier + increment) & mask;
                    first[i] = centred (seed);
                }
                for (int j = 0; j < n; ++j)
                    left[j] = (float) first[j] * noiseStep;
            }
            else
            {
                for (; i + 2 <= n; i += 2)
                {
                    const std::uint64_t s = seed;
                    seed = (s * four.multiplier + four.increment) & mask;
                    first[i] = centred ((s * one.multiplier + one.increment) & mask);
                    second[i] = centred ((s * two.multiplier + two.increment) & mask);
                    first[i + 1] = centred ((s * three.multiplier + three.increment) & mask);
                    second[i + 1] = centred (seed);
                }
                for (; i < n; ++i)
                {
                    const std::uint64_t s = seed;
                    seed = (s * two.multiplier + two.increment) & mask;
                    first[i] = centred ((s * one.multiplier + one.increment) & mask);
                    second[i] = centred (seed);
                }
                for (int j = 0; j < n; ++j)
                {
                    left[j] = (float) first[j] * noiseStep;
                    right[j] = (float) second[j] * noiseStep;
                }
                right += n;
            }
            left += n;
            count -= n;
        }
    }

private:
    static constexpr std::uint64_t mask = (1ULL << 48) - 1;
    static constexpr std::uint64_t multiplier = 0x5deece66dULL, increment = 11;
    static constexpr std::uint64_t twoStepMultiplier = (multiplier * multiplier) & mask;
    static constexpr std::uint64_t twoStepIncrement = (multiplier * increment + increment) & mask;


    // The top 24 of the 48 bits, as a value in [0, 1): exact in a float.
    static float floatFrom (std::uint64_t state) noexcept
    {
        const auto bits = (std::uint32_t) (state >> 16);
        return (float) (bits >> 8) * (1.0f / 16777216.0f);
    }

    static float noiseFrom (float r) noexcept { return (2.0f * r - 1.0f) * 0.00001f; }

    // The same noise from the top 24 bits less 2^23 (the exact value of (2r - 1) x 2^23): scaled
    // by 0.00001 x 2^-23, which is exact in a float, the product rounds as noiseFrom()'s does.
    static std::int32_t centred (std::uint64_t state) noexcept { return (std::int32_t) (state >> 24) - 8388608; }
    static constexpr float noiseStep = 0.00001f / 8388608.0f;

    std::uint64_t seed;
};

} // namespace korvane
