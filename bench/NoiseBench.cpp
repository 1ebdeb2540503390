// The output noise alone, for each way of working its lanes that this processor supports:
// nanoseconds per stereo frame of NoiseSource::fill over chunks of 128 samples.
#include "processor/NoiseSource.h"

#include <benchmark/benchmark.h>

namespace
{
void noiseFill (benchmark::State& state)
{
    const auto lanes = (korvane::NoiseSource::Lanes) state.range (0);
    korvane::NoiseSource noise (12345);
    if (! noise.useLanes (lanes))
    {
        state.SkipWithError ("not supported by this processor");
        return;
    }
    float left[128], right[128];
    for (auto _ : state)
    {
        noise.fill (left, right, 128);
        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
    }
    state.counters["time_per_sample"] = benchmark::Counter ((double) state.iterations() * 128,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
}

BENCHMARK (noiseFill)->ArgName ("lanes")->Arg ((int) korvane::NoiseSource::Lanes::portable)->Arg ((int) korvane::NoiseSource::Lanes::avx512);
