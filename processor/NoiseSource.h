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
        lanes = fastestLanes();
    }

    explicit NoiseSource (std::uint64_t initialSeed) noexcept : seed (initialSeed & mask), lanes (fastestLanes()) {}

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
    // for one channel). On processors with 512-bit vector units the draws are computed in
    // sixteen lanes per channel side by side, each lane jumping the generator ahead.
    void fill (float* left, float* right, int count) noexcept;

    // How fill() works the lanes: chosen for the processor at construction.
    enum class Lanes { portable, avx512 };
    Lanes getLanes() const noexcept { return lanes; }
    // Only the kinds the processor supports are taken; returns whether it was.
    bool useLanes (Lanes kind) noexcept;
    static bool supports (Lanes kind) noexcept;

private:
    static Lanes fastestLanes() noexcept;

public:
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
    Lanes lanes = Lanes::portable;
};

} // namespace korvane
