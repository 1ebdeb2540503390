#pragma once

#include "processor/HostTransport.h"

#include <cstdint>

namespace korvane
{

// Tells a jump of the host's transport (a loop going back, a click elsewhere on the timeline)
// from steady play, once per block while the host plays.
//
// Hosts round the position they send (some to 1/1920 of a beat, a dozen samples at 120 BPM),
// so a small difference from where steady play would be is not a jump. Where the host gives its
// position in samples, a jump is that position not following on from the previous block, with
// the position in beats moved by more than the rounding; otherwise the position in beats must
// be off by more than jumpThreshold.
class HostJumpDetector
{
public:
    // Positions within this of the expected one are the same place (beats).
    static constexpr double roundingTolerance = 1.0 / 480.0;
    // Without a position in samples, a jump must be larger than this (beats).
    static constexpr double jumpThreshold = 1.0 / 32.0;

    // Once per block; true when the host's position jumped since the previous block.
    bool update (const HostTransport& transport, double sampleRate, int blockLength) noexcept;

    // Forgets the previous block: the next one only sets the expectation.
    void reset() noexcept { primed = false; }

private:
    bool primed = false;
    bool expectsTime = false;
    double expectedPpq = 0.0;
    std::int64_t expectedTime = 0;
};

} // namespace korvane
