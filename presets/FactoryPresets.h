#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace korvane
{

// The 28 factory presets. Each defines pattern A only; every parameter it does not name keeps
// its default.
namespace FactoryPresets
{
    struct Definition
    {
        const char* name;
        // Step types of steps 01..16 of pattern A in groups of four: N NoStep, S ShortStep,
        // L LongStep, K StepLink.
        const char* stepLengths;
        // "step=value" pairs for the step volumes the preset sets; the others stay at 1.0.
        const char* stepVolumes;
        // "Name value" pairs for the remaining parameters.
        const char* otherOverrides;
    };

    const std::vector<Definition>& definitions();

    // The preset's overrides as pairs of a parameter name and a decimal text, step lengths
    // first, then step volumes, then the other parameters.
    std::vector<std::pair<juce::String, juce::String>> overridesOf (const Definition& preset);
}

} // namespace korvane
