#pragma once

#include "processor/HostTransport.h"

#include <cstdint>

namespace korvane
{

// Hosts round the position they give: Ardour gives VST3 plug-ins quarter notes to the nearest
// 1/1920 of a beat, up to 6 samples at 120 BPM and 48 kHz, so a clock anchored on one such
// position plays every step that far off the host's own grid. Where the host also gives its time
// in samples, each later block at the same tempo is another rounding of the same line through
// that time: the position at the anchor is narrowed to the values every block allows, and the
// clock is moved to the middle of them. A host whose positions leave no value open (one that
// rounds more coarsely, or whose time does not follow its positions) is left alone from then on.
class AnchorRefiner
{
public:
    // The widest rounding refined, either way (beats).
    static constexpr double rounding = 1.0 / 1920.0;

    // The clock was anchored at this block's position.
    void anchored (const HostTransport& transport, double sampleRate) noexcept;

    // A later block, before its samples: true when the position at the anchor is now known more
    // closely, with that position in anchorPpq.
    bool refine (const HostTransport& transport, double& anchorPpq) noexcept;

    // The clock left the host's line (a pattern restart): nothing to refine until it anchors again.
    void forget() noexcept { active = false; }

private:
    bool active = false;
    std::int64_t anchorTime = 0;
    double bpm = 0.0, sampleRate = 0.0;
    double low = 0.0, high = 0.0;
};

} // namespace korvane
