#pragma once

#include "processor/HostTransport.h"

#include <cstdint>

namespace korvane
{

// A host that could not keep up drops whole cycles: its time in samples then moves on by more
// than the plug-in was given to play (a JACK host after an xrun moves on by whole periods).
// The host's song went on meanwhile, so the gate must follow it there, although the clock
// otherwise takes no notice of jumps while the host plays (a loop, a click on the timeline).
// A forward move of the host's time by at most maxGap samples beyond the blocks played is taken
// as dropped cycles; anything else is left to the rest of the clock.
class DroppedCycles
{
public:
    static constexpr double maxGapSeconds = 0.5;

    // Once per block while the host plays; true when cycles were dropped before this block.
    bool update (const HostTransport& transport, double sampleRate, int blockLength) noexcept;

    void reset() noexcept { primed = false; }

private:
    bool primed = false;
    std::int64_t expectedTime = 0;
};

} // namespace korvane
