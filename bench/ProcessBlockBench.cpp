// Cost of KorvaneAudioProcessor::processBlock per stereo sample, and the realtime factor at
// 48 kHz, for the gate alone, every effect on (with ping-pong echo) and bypass, at several
// block sizes; a pass-through processor gives the floor of a host calling a plug-in.
#include "entry/ThisPlugin.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "render/RenderPlayHead.h"
#include "BenchSignals.h"
#include "PassThroughProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

enum class Setup { gateOnly, allEffects, bypass };

void setParameter (korvane::KorvaneAudioProcessor& p, const char* name, float value)
{
    auto& list = p.getParameterList();
    list.setParameter (list.indexOf (name), value);
}

void configure (korvane::KorvaneAudioProcessor& p, Setup setup)
{
    if (setup == Setup::allEffects)
    {
        for (const auto& [name, value] : korvane::bench::everyEffectOn)
            setParameter (p, name, value);
    }
    else if (setup == Setup::bypass)
    {
        setParameter (p, "Bypass", 1.0f);
    }
}

void reportCounters (benchmark::State& state, int blockSize)
{
    const double samples = (double) state.iterations() * blockSize;
    // Seconds of processing per stereo sample (printed with an SI prefix: "15n" is 15 ns).
    state.counters["time_per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of 48 kHz audio processed per second of processing.
    state.counters["realtime_x"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
}

void runBlocks (benchmark::State& state, juce::AudioProcessor& processor, korvane::RenderPlayHead& playHead)
{
    const int blockSize = (int) state.range (0);
    processor.setPlayHead (&playHead);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto source = korvane::bench::makeSource (blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // A second of audio first, so the echo buffer and envelope are in their running state.
    for (int done = 0; done < (int) sampleRate; done += blockSize)
    {
        buffer.makeCopyOf (source, true);
        processor.processBlock (buffer, midi);
        playHead.advance (blockSize);
    }

    for (auto _ : state)
    {
        // The host hands over a fresh block each time, as the source.
        buffer.makeCopyOf (source, true);
        processor.processBlock (buffer, midi);
        playHead.advance (blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    processor.releaseResources();
    processor.setPlayHead (nullptr);
    reportCounters (state, blockSize);
}

void korvaneBlock (benchmark::State& state, Setup setup)
{
    auto processor = std::make_unique<korvane::KorvaneAudioProcessor> (korvane::thisPlugin::setupWithoutUserFiles());
    configure (*processor, setup);
    korvane::RenderPlayHead playHead (120.0, 0.0, true, sampleRate);
    runBlocks (state, *processor, playHead);
}

void passThroughBlock (benchmark::State& state)
{
    korvane::bench::PassThroughProcessor processor;
    korvane::RenderPlayHead playHead (120.0, 0.0, true, sampleRate);
    runBlocks (state, processor, playHead);
}

void blockSizes (benchmark::internal::Benchmark* b)
{
    for (int size : { 16, 64, 512, 4096 })
        b->Arg (size);
    b->ArgName ("block");

    // With --benchmark_repetitions, the best run too: on a shared machine the slow runs measure
    // the neighbours. time_per_sample_min and realtime_x_max are the best run's figures.
    b->ComputeStatistics ("min", [] (const std::vector<double>& v) { return *std::min_element (v.begin(), v.end()); });
    b->ComputeStatistics ("max", [] (const std::vector<double>& v) { return *std::max_element (v.begin(), v.end()); });
}
} // namespace

BENCHMARK (passThroughBlock)->Apply (blockSizes)->Name ("PassThrough");
BENCHMARK_CAPTURE (korvaneBlock, GateOnly, Setup::gateOnly)->Apply (blockSizes);
BENCHMARK_CAPTURE (korvaneBlock, AllEffectsPingPong, Setup::allEffects)->Apply (blockSizes);
BENCHMARK_CAPTURE (korvaneBlock, Bypass, Setup::bypass)->Apply (blockSizes);

int main (int argc, char** argv)
{
    // The processor keeps per-user settings; a benchmark run must not touch the real user's.
    char folder[] = "/tmp/korvane-bench-XXXXXX";
    if (mkdtemp (folder) != nullptr)
    {
        setenv ("HOME", folder, 1);
        setenv ("XDG_CONFIG_HOME", (std::string (folder) + "/.config").c_str(), 1);
    }

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);
        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    juce::File (folder).deleteRecursively();
    return result;
}
