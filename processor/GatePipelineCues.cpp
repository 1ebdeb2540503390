// The pattern player's cues inside a block: the block is played in runs between them, each cue
// taken at its sample, and a switch that waits for its boundary lands on the boundary's first
// sample, where the block is cut again.
#include "processor/GatePipeline.h"

#include <algorithm>

namespace korvane
{

void GatePipeline::runCued (float* left, float* right, int numSamples, const Pattern*& pattern, BlockSettings& b,
                            const BlockReceivers& receivers, bool markFirstBeat, const PatternCue* cues, int numCues,
                            BlockReport& report) noexcept
{
    const auto timing = static_cast<PatternSwitchTiming> (controls.patternSwitchTiming.load (std::memory_order_relaxed));
    int next = 0;
    for (int position = 0; position < numSamples;)
    {
        for (; next < numCues && cues[next].sample <= position; ++next)
            takeCue (cues[next], timing, pattern, b, report);

        int end = next < numCues ? std::min (numSamples, cues[next].sample) : numSamples;
        if (pendingPattern >= 0)
        {
            const int wait = clock.samplesToBoundary (timing, b.timeOffset, pattern->beats(), end - position);
            if (wait == 0)
            {
                switchTo (pendingPattern, timing != PatternSwitchTiming::atOnce, pattern, b, report);
                continue;
            }
            if (wait > 0)
                end = position + wait;
        }

        runSamples (left, right, position, end, *pattern, b, receivers, markFirstBeat && position == 0);
        position = end;
    }
}

void GatePipeline::takeCue (const PatternCue& cue, PatternSwitchTiming timing, const Pattern*& pattern, BlockSettings& b,
                            BlockReport& report) noexcept
{
    using Kind = PatternKeyAction::Kind;
    const int playing = engine.playingPattern.get();
    const auto action = keys.take (cue, pendingPattern >= 0 ? pendingPattern : playing);
    // Gate mode: the pass-through fades in or out from this sample.
    passFade.setOpening (! keys.passesThrough());
    if (action.kind == Kind::nothing)
        return;
    if (action.kind != Kind::restart && (action.pattern < 0 || action.pattern >= PatternStorage::numPatterns))
        return;

    switch (action.kind)
    {
        case Kind::start:
            // As the restart key, with this pattern chosen.
            pendingPattern = action.pattern == playing ? -1 : action.pattern;
            [[fallthrough]];
        case Kind::restart:
            // The restart plays the pattern chosen last, also one still waiting for its boundary.
            if (pendingPattern >= 0)
                switchTo (pendingPattern, true, pattern, b, report);
            clock.restartPattern();
            anchorRefiner.forget();
            return;
        case Kind::switchNow:
            switchTo (action.pattern, false, pattern, b, report);
            return;
        case Kind::choose:
            // A later choice replaces one still waiting; choosing the playing pattern cancels it.
            pendingPattern = action.pattern == playing ? -1 : action.pattern;
            if (pendingPattern >= 0 && timing == PatternSwitchTiming::atOnce)
                switchTo (pendingPattern, false, pattern, b, report);
            return;
        case Kind::nothing:
            return;
    }
}

void GatePipeline::switchTo (int patternIndex, bool onBoundary, const Pattern*& pattern, BlockSettings& b, BlockReport& report) noexcept
{
    pendingPattern = -1;
    if (patternIndex == engine.playingPattern.get())
        return;

    const bool wasTriplet = pattern->isTriplet();
    engine.playingPattern.set (patternIndex);
    pattern = &patterns[patternIndex];
    report.patternSwitched = true;

    clock.switchPattern (onBoundary);
    if (pattern->isTriplet() != wasTriplet)
    {
        // The echo's time follows the new layout too.
        clock.setTriplet (pattern->isTriplet());
        const bool running = b.running;
        b = readBlockSettings (monoBlock, pattern->isTriplet());
        b.running = running;
    }
}

} // namespace korvane
