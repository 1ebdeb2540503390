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
        seed = (seed * 0x5deece66dULL + 11) & mask;
        const auto bits = (std::uint32_t) (seed >> 16);
        const float r = (float) (bits >> 8) * (1.0f / 16777216.0f); // 24 bits: exact in a float
        return r;
    }

    // One sample of the output noise: (2r - 1) x 0.00001.
    float nextNoise() noexcept { return (2.0f * nextFloat() - 1.0f) * 0.00001f; }

private:
    static constexpr std::uint64_t mask = (1ULL << 48) - 1;
    std::uint64_t seed;
};

} // namespace korvane
