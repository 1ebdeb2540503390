#pragma once

#include <array>
#include <optional>

namespace korvane
{

// Tap tempo: the tempo of the last few taps. A pause of more than two seconds starts afresh.
class TapTempo
{
public:
    static constexpr double maxGapSeconds = 2.0;
    static constexpr int maxTaps = 5;

    // A tap at the given time (seconds, any steady clock); the tempo once two taps were made.
    std::optional<double> tap (double timeSeconds) noexcept;

private:
    std::array<double, maxTaps> taps {};
    int count = 0;
};

} // namespace korvane
