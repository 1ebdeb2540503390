#pragma once

#include "processor/EngineParameters.h"
#include "processor/PatternStorage.h"

namespace korvane
{

// The parameter-change routine: turns a host parameter's normalised value into the engine
// value the audio engine reads, or into the pattern storage for per-pattern parameters.
void applyParameterToEngine (int index, float value, EngineParameters& engine, PatternStorage& patterns) noexcept;

} // namespace korvane
