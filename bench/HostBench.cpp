// Times built plug-ins the way a DAW runs them: loaded through JUCE's VST3 or LV2 hosting, stereo
// at 48 kHz, a playing transport at 120 BPM, blocks of 512, 64 and 16 samples. Prints, for each
// plug-in given, the processing time per stereo frame (best of 9 runs) as a Markdown table.
//
//   korvane_host_bench LABEL FORMAT LOCATION MATCH SETUP [LABEL FORMAT LOCATION MATCH SETUP ...]
//     FORMAT    vst3 | lv2
//     LOCATION  the .vst3 bundle, or the folder holding the .lv2 bundle(s)
//     MATCH     for LV2, the end of the plug-in's URI ("-" for VST3)
//     SETUP     none | gate (Korvane's defaults) | effects (Korvane with lowpass, drive and
//               ping-pong echo on)
//
// Only processBlock is timed: the time to hand each block a fresh copy of the input is measured
// alone in the same run and taken off.
#include "BenchSignals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int runs = 9;
constexpr double secondsPerRun = 4.0;
constexpr int blockSizes[] = { 512, 64, 16 };
constexpr int numBlockSizes = (int) std::size (blockSizes);

class PlayingTransport : public juce::AudioPlayHead
{
public:
    juce::int64 samples = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setTimeInSamples (samples);
        info.setTimeInSeconds ((double) samples / sampleRate);
        info.setPpqPosition ((double) samples / sampleRate * 2.0);
        info.setIsPlaying (true);
        return info;
    }
};

struct Row
{
    juce::String label, format, location, match, setup;
};

std::unique_ptr<juce::AudioPluginInstance> load (const Row& row, juce::String& error)
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::String identifier = row.location;
    if (row.format == "vst3")
        format = std::make_unique<juce::VST3PluginFormat>();
    else
    {
        format = std::make_unique<juce::LV2PluginFormat>();
        identifier = {};
        for (const auto& uri : format->searchPathsForPlugins (juce::FileSearchPath (row.location), false, false))
            if (uri.endsWith (row.match))
                identifier = uri;
    }

    juce::OwnedArray<juce::PluginDescription> types;
    if (identifier.isNotEmpty())
        format->findAllTypesForFile (types, identifier);
    if (types.isEmpty())
    {
        error = "no plug-in found at " + row.location + " " + row.match;
        return nullptr;
    }
    return format->createInstanceFromDescription (*types[0], sampleRate, 512, error);
}

void setParameter (juce::AudioPluginInstance& plugin, const juce::String& name, float value)
{
    for (auto* p : plugin.getParameters())
        if (p != plugin.getBypassParameter() && p->getName (64) == name)
        {
            p->setValue (value);
            return;
        }
    std::cerr << "no parameter " << name << "\n";
}

void configure (juce::AudioPluginInstance& plugin, const juce::String& setup)
{
    if (setup != "effects")
        return;
    for (const auto& [name, value] : korvane::bench::everyEffectOn)
        setParameter (plugin, name, value);
}

using Clock = std::chrono::steady_clock;

// Nanoseconds per stereo frame of one run: blocks of blockSize, each a fresh copy of the source.
double timeRun (juce::AudioPluginInstance* plugin, PlayingTransport& transport, const juce::AudioBuffer<float>& source,
                juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::MidiBuffer midi;
    const int blocks = (int) (secondsPerRun * sampleRate) / blockSize;
    const auto start = Clock::now();
    for (int b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < 2; ++c)
            std::copy_n (source.getReadPointer (c, (b % 16) * blockSize), blockSize, buffer.getWritePointer (c));
        if (plugin != nullptr)
        {
            plugin->processBlock (buffer, midi);
            transport.samples += blockSize;
        }
        else
        {
            juce::ignoreUnused (*(volatile float*) buffer.getWritePointer (0));
        }
    }
    const auto ns = (double) std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now() - start).count();
    return ns / ((double) blocks * blockSize);
}

double bestOf (juce::AudioPluginInstance* plugin, int blockSize)
{
    PlayingTransport transport;
    const auto source = korvane::bench::makeSource (16 * blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    if (plugin != nullptr)
    {
        plugin->releaseResources();
        plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        plugin->setPlayHead (&transport);
        plugin->prepareToPlay (sampleRate, blockSize);
        // One run first: parameters delivered, echo buffer and envelope in their running state.
        timeRun (plugin, transport, source, buffer, blockSize);
    }
    double best = 1.0e30;
    for (int run = 0; run < runs; ++run)
        best = std::min (best, timeRun (plugin, transport, source, buffer, blockSize));
    return best;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 6 || (argc - 1) % 5 != 0)
    {
        std::cerr << "usage: korvane_host_bench LABEL vst3|lv2 LOCATION MATCH none|gate|effects [...]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<Row> rows;
    for (int i = 1; i + 4 < argc; i += 5)
        rows.push_back ({ argv[i], argv[i + 1], argv[i + 2], argv[i + 3], argv[i + 4] });

    // The cost of refreshing the input alone, taken off every figure.
    double copyCost[numBlockSizes];
    for (int s = 0; s < numBlockSizes; ++s)
        copyCost[s] = bestOf (nullptr, blockSizes[s]);

    std::printf ("| Setup |");
    for (const int size : blockSizes)
        std::printf (" %d-sample blocks |", size);
    std::printf ("\n|---|");
    for (int s = 0; s < numBlockSizes; ++s)
        std::printf ("---|");
    std::printf ("\n");
    int failures = 0;
    for (const auto& row : rows)
    {
        juce::String error;
        auto plugin = load (row, error);
        if (plugin == nullptr)
        {
            std::printf ("| %s | not loaded: %s |%s\n", row.label.toRawUTF8(), error.toRawUTF8(),
                         juce::String::repeatedString (" |", numBlockSizes - 1).toRawUTF8());
            ++failures;
            continue;
        }
        configure (*plugin, row.setup);
        std::printf ("| %s |", row.label.toRawUTF8());
        for (int s = 0; s < numBlockSizes; ++s)
            std::printf (" %.2f |", std::max (0.0, bestOf (plugin.get(), blockSizes[s]) - copyCost[s]));
        std::printf ("\n");
        std::fflush (stdout);
        plugin->releaseResources();
    }
    return failures == 0 ? 0 : 1;
}
