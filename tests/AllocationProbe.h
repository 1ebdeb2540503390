#pragma once

#include <cstddef>

namespace korvane::testing
{
// The largest single allocation made by any thread between the two calls (operator new, and
// outside sanitizer builds malloc, calloc and realloc too). The test binary's allocator counts it.
void startMeasuringLargestAllocation();
std::size_t stopMeasuringLargestAllocation();
} // namespace korvane::testing
