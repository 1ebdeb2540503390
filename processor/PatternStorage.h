#pragma once

#include "processor/EngineLaws.h"

#include <array>
#include <atomic>

namespace korvane
{

// One 16-step pattern. Written on the message thread (parameter changes, pattern commands),
// read by the step clock on the audio thread, so every field is a lock-free atomic.
struct Pattern
{
    static constexpr int numSteps = 16;

    std::atomic<int> lengthBeats { 4 };
    std::atomic<bool> triplet { false };
    std::array<std::atomic<float>, numSteps> lengthType;
    std::array<std::atomic<float>, numSteps> volume;

    Pattern()
    {
        for (auto& t : lengthType) t.store (StepCode::shortStep);
        for (auto& v : volume) v.store (1.0f);
    }

    float stepLength (int step) const noexcept { return lengthType[(size_t) step].load (std::memory_order_relaxed); }
    float stepVolume (int step) const noexcept { return volume[(size_t) step].load (std::memory_order_relaxed); }
    int beats() const noexcept { return lengthBeats.load (std::memory_order_relaxed); }
    bool isTriplet() const noexcept { return triplet.load (std::memory_order_relaxed); }

    // Plain copy of the values, for the clipboard and the pattern commands.
    struct Values
    {
        int lengthBeats = 4;
        bool triplet = false;
        std::array<float, numSteps> lengthType {};
        std::array<float, numSteps> volume {};
    };

    Values load() const noexcept
    {
        Values v;
        v.lengthBeats = beats();
        v.triplet = isTriplet();
        for (int s = 0; s < numSteps; ++s)
        {
            v.lengthType[(size_t) s] = stepLength (s);
            v.volume[(size_t) s] = stepVolume (s);
        }
        return v;
    }
};

// The 8 patterns, lettered A to H.
struct PatternStorage
{
    static constexpr int numPatterns = 8;
    std::array<Pattern, numPatterns> patterns;

    Pattern& operator[] (int p) noexcept { return patterns[(size_t) p]; }
    const Pattern& operator[] (int p) const noexcept { return patterns[(size_t) p]; }
};

} // namespace korvane
