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
    // multiplications are a quarter of the draws.
    void fill (float* left, float* right, int count) noexcept
    {
        // The generator advanced by 1 to 4 steps at once: seed x multiplier + increment.
        struct Jump { std::uint64_t multiplier, increment; };
        constexpr Jump one { multiplier, increment };
        constexpr Jump two { (one.multiplier * multiplier) & mask, (one.increment * multiplier + increment) & mask };
        constexpr Jump three { (two.multiplier * multiplier) & mask, (two.increment * multiplier + increment) & mask };
        constexpr Jump four { (three.multiplier * multiplier) & mask, (three.increment * multiplier + increment) & mask };

        float draws[4];
        auto drawFour = [&]
        {
            const std::uint64_t s = seed;
            seed = (s * four.multiplier + four.increment) & mask;
            draws[0] = noiseFrom (floatFrom ((s * one.multiplier + one.increment) & mask));
            draws[1] = noiseFrom (floatFrom ((s * two.multiplier + two.increment) & mask));
            draws[2] = noiseFrom (floatFrom ((s * three.multiplier + three.increment) & mask));
            draws[3] = noiseFrom (floatFrom (seed));
        };

        int i = 0;
        if (right == nullptr)
        {
            for (; i + 4 <= count; i += 4)
            {
                drawFour();
                for (int j = 0; j < 4; ++j)
                    left[i + j] = draws[j];
            }
            for (; i < count; ++i)
                left[i] = nextNoise();
            return;
        }

        for (; i + 2 <= count; i += 2)
        {
            drawFour();
            left[i] = draws[0];
            right[i] = draws[1];
            left[i + 1] = draws[2];
            right[i + 1] = draws[3];
        }
        for (; i < count; ++i)
            nextNoisePair (left[i], right[i]);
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

    std::uint64_t seed;
};

} // namespace korvane
