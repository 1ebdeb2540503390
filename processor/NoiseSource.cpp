#include "processor/NoiseSource.h"

#include <cstring>

namespace korvane
{
namespace
{
    constexpr std::uint64_t mask = NoiseSource::mask;

    // The generator advanced by n steps at once: state x multiplier + increment.
    struct Jump
    {
        std::uint64_t multiplier = 1, increment = 0;

        constexpr Jump then (Jump next) const noexcept
        {
            return { (multiplier * next.multiplier) & mask, (increment * next.multiplier + next.increment) & mask };
        }
        constexpr std::uint64_t apply (std::uint64_t state) const noexcept { return (state * multiplier + increment) & mask; }
    };

    constexpr Jump oneStep { 0x5deece66dULL, 11 };

    constexpr Jump jumpOf (int steps) noexcept
    {
        Jump result, power = oneStep;
        for (; steps > 0; steps >>= 1)
        {
            if ((steps & 1) != 0)
                result = result.then (power);
            power = power.then (power);
        }
        return result;
    }

    // The top 24 of the 48 bits less 2^23 (the exact value of (2r - 1) x 2^23), scaled by
    // 0.00001 x 2^-23, which is exact in a float: the product rounds as (2r - 1) x 0.00001 does.
    constexpr float noiseStep = 0.00001f / 8388608.0f;
    inline std::int32_t centred (std::uint64_t state) noexcept { return (std::int32_t) (state >> 24) - 8388608; }

    // Four draws are computed at a time from one state, so the dependent multiplications are a
    // quarter of the draws; the draws' top bits are gathered as integers first and scaled to
    // noise in a loop the compiler makes vector instructions of.
    void drawPortable (std::uint64_t seed, float* left, float* right, int count) noexcept
    {
        constexpr Jump one = jumpOf (1), two = jumpOf (2), three = jumpOf (3), four = jumpOf (4);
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
                    seed = four.apply (s);
                    first[i] = centred (one.apply (s));
                    first[i + 1] = centred (two.apply (s));
                    first[i + 2] = centred (three.apply (s));
                    first[i + 3] = centred (seed);
                }
                for (; i < n; ++i)
                {
                    seed = one.apply (seed);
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
                    seed = four.apply (s);
                    first[i] = centred (one.apply (s));
                    second[i] = centred (two.apply (s));
                    first[i + 1] = centred (three.apply (s));
                    second[i + 1] = centred (seed);
                }
                for (; i < n; ++i)
                {
                    const std::uint64_t s = seed;
                    seed = two.apply (s);
                    first[i] = centred (one.apply (s));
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

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
 #define KORVANE_NOISE_WIDE_LANES 1

    // Wide lanes: each channel's draws come from sixteen generator states in two vectors of
    // eight, every lane jumping ahead by the steps the sixteen lanes cover together. For one
    // channel lane j draws step j + 1 and then every 16th; for two, the left lanes draw the odd
    // steps 2j + 1 and the right lanes the even steps 2j + 2, each then every 32nd. The four
    // vectors of states are independent, so their multiplications overlap.
    constexpr int laneCount = 8, vectorCount = 2, lanesPerChannel = laneCount * vectorCount;
    typedef std::uint64_t StateLanes __attribute__ ((vector_size (8 * laneCount)));
    typedef std::int32_t DrawLanes __attribute__ ((vector_size (4 * laneCount)));
    typedef float NoiseLanes __attribute__ ((vector_size (4 * laneCount)));

    struct LanePlan
    {
        std::uint64_t multiplier[lanesPerChannel], increment[lanesPerChannel];
        Jump stride;
    };

    constexpr LanePlan planOf (int firstStep, int stepsApart) noexcept
    {
        LanePlan plan {};
        for (int j = 0; j < lanesPerChannel; ++j)
        {
            plan.multiplier[j] = jumpOf (firstStep + j * stepsApart).multiplier;
            plan.increment[j] = jumpOf (firstStep + j * stepsApart).increment;
        }
        plan.stride = jumpOf (lanesPerChannel * stepsApart);
        return plan;
    }

    constexpr LanePlan monoPlan = planOf (1, 1);
    constexpr LanePlan leftPlan = planOf (1, 2);
    constexpr LanePlan rightPlan = planOf (2, 2);

    struct Channel
    {
        StateLanes state[vectorCount];
        float* out;

        __attribute__ ((always_inline)) Channel (std::uint64_t seed, const LanePlan& plan, float* destination) noexcept : out (destination)
        {
            for (int v = 0; v < vectorCount; ++v)
            {
                StateLanes m, c;
                std::memcpy (&m, plan.multiplier + v * laneCount, sizeof (m));
                std::memcpy (&c, plan.increment + v * laneCount, sizeof (c));
                state[v] = (seed * m + c) & mask;
            }
        }

        // Draws the samples i to i + n - 1 (n at most lanesPerChannel) and steps every lane on.
        __attribute__ ((always_inline)) void draw (int i, int n, const Jump& stride) noexcept
        {
            for (int v = 0; v < vectorCount; ++v)
            {
                const DrawLanes draws = __builtin_convertvector (state[v] >> 24, DrawLanes) - 8388608;
                const NoiseLanes noise = __builtin_convertvector (draws, NoiseLanes) * noiseStep;
                const int taken = n - v * laneCount;
                if (taken >= laneCount)
                    std::memcpy (out + i + v * laneCount, &noise, sizeof (noise));
                else if (taken > 0)
                    std::memcpy (out + i + v * laneCount, &noise, sizeof (float) * (size_t) taken);
                state[v] = (state[v] * stride.multiplier + stride.increment) & mask;
            }
        }
    };

    __attribute__ ((target ("avx512f,avx512dq,avx512vl"))) void drawAvx512 (std::uint64_t seed, float* left, float* right, int count) noexcept
    {
        if (right == nullptr)
        {
            Channel mono (seed, monoPlan, left);
            for (int i = 0; i < count; i += lanesPerChannel)
                mono.draw (i, count - i, monoPlan.stride);
        }
        else
        {
            Channel l (seed, leftPlan, left), r (seed, rightPlan, right);
            for (int i = 0; i < count; i += lanesPerChannel)
            {
                l.draw (i, count - i, leftPlan.stride);
                r.draw (i, count - i, rightPlan.stride);
            }
        }
    }
#else
 #define KORVANE_NOISE_WIDE_LANES 0
#endif
}

bool NoiseSource::supports (Lanes kind) noexcept
{
#if KORVANE_NOISE_WIDE_LANES
    switch (kind)
    {
        case Lanes::portable: return true;
        case Lanes::avx512: return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx512vl");
    }
    return false;
#else
    return kind == Lanes::portable;
#endif
}

NoiseSource::Lanes NoiseSource::fastestLanes() noexcept
{
    return supports (Lanes::avx512) ? Lanes::avx512 : Lanes::portable;
}

bool NoiseSource::useLanes (Lanes kind) noexcept
{
    if (! supports (kind))
        return false;
    lanes = kind;
    return true;
}

void NoiseSource::fill (float* left, float* right, int count) noexcept
{
    if (count <= 0)
        return;

#if KORVANE_NOISE_WIDE_LANES
    switch (lanes)
    {
        case Lanes::avx512: drawAvx512 (seed, left, right, count); break;
        case Lanes::portable: drawPortable (seed, left, right, count); break;
    }
#else
    drawPortable (seed, left, right, count);
#endif

    // The state after the last draw.
    seed = jumpOf (right == nullptr ? count : 2 * count).apply (seed);
}

} // namespace korvane
