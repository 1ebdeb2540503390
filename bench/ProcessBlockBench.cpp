// Cost of KorvaneAudioProcessor::processBlock per stereo sample, and the realtime factor at
// 48 kHz, for the gate alone, every effect on (with ping-pong echo) and bypass, at several
// block sizes; a pass-through processor gives the floor of a host calling a plug-in.
#include "plugin/KorvaneAudioProcessor.h"
#include "tools/RenderPlayHead.h"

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

// The floor: a processor that leaves the buffer as it is.
class PassThroughProcessor : public juce::AudioProcessor
{
public:
    PassThroughProcessor()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true)) {}
    const juce::String getName() const override { return "PassThrough"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override { juce::ScopedNoDenormals noDenormals; }
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

void setParameter (korvane::KorvaneAudioProcessor& p, const char* name, float value)
{
    auto& list = p.getParameterList();
    list.setParameter (list.indexOf (name), value);
}

void configure (korvane::KorvaneAudioProcessor& p, Setup setup)
{
    if (setup == Setup::allEffects)
    {
        setParameter (p, "LowpassActive", 1.0f);
        setParameter (p, "LowpassCutoff", 0.6f);
        setParameter (p, "LowpassReso", 0.5f);
        setParameter (p, "DriveActive", 1.0f);
        setParameter (p, "DriveInputGain", 0.4f);
        setParameter (p, "EchoActive", 1.0f);
        setParameter (p, "EchoPingPong", 1.0f);
    }
    else if (setup == Setup::bypass)
    {
        setParameter (p, "Bypass", 1.0f);
    }
}

// A stereo chord with a little noise, so no stage sees silence.
juce::AudioBuffer<float> makeSource (int numSamples)
{
    juce::AudioBuffer<float> source (2, numSamples);
    juce::Random random (1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            source.setSample (c, i, 0.2f * (float) (std::sin (0.0143 * i + c) + std::sin (0.0191 * i) + std::sin (0.0287 * i))
                                        + 0.01f * (random.nextFloat() - 0.5f));
    return source;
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

    const auto source = makeSource (blockSize);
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
    auto processor = std::make_unique<korvane::KorvaneAudioProcessor>();
    configure (*processor, setup);
    korvane::RenderPlayHead playHead (120.0, 0.0, true, sampleRate);
    runBlocks (state, *processor, playHead);
}

void passThroughBlock (benchmark::State& state)
{
    PassThroughProcessor processor;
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
