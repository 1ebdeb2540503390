// The editor's side of the engine used while the audio thread runs: parameters, internal
// values, the meters and the waveform display attached and deleted, the transport read. Run
// under ThreadSanitizer this shows the hand-over free of data races.
#include "GateRenderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace korvane;
using namespace korvane::testing;

namespace
{
// Counted atomically because the audio thread pushes while the test thread reads.
struct CountingMeter : MeterReceiver
{
    std::atomic<int> pushes { 0 };
    void pushLeft (float) noexcept override { pushes.fetch_add (1, std::memory_order_relaxed); }
    void pushRight (float) noexcept override {}
};

struct CountingDisplay : WaveDisplayReceiver
{
    std::atomic<int> peaks { 0 };
    void setRunning (bool) noexcept override {}
    void setSamplesPerBeat (float) noexcept override {}
    void restartCycle() noexcept override {}
    void pushPeak (float) noexcept override { peaks.fetch_add (1, std::memory_order_relaxed); }
};
}

TEST (EngineThreads, EditorCallsWhileAudioRunsAreSafe)
{
    GateRenderer r (48000.0, 2, 128);
    r.set ("EchoActive", 1.0f);
    r.set ("LowpassActive", 1.0f);
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        // Each block starts with a unit impulse in channel 0, so the engine always has signal to
        // process.
        for (juce::int64 pos = 0; ! stop.load(); pos += 128)
        {
            buffer.clear();
            buffer.setSample (0, 0, 1.0f);
            // At 120 BPM and 48 kHz a quarter note is 24000 samples, so pos / 24000 gives the
            // position in quarter notes. The flag flips every 48000 samples, one second.
            r.playHead.position = TestPlayHead::playingAt (120.0, (double) pos / 24000.0, (pos / 48000) % 2 == 0);
            r.processor.processBlock (buffer, midi);
            blocks.fetch_add (1);
        }
    });

    auto& list = r.processor.getParameterList();
    for (int round = 0; round < 300; ++round)
    {
        // Fresh receivers each round, so attaching and detaching happens again and again under
        // load.
        auto meter = std::make_unique<CountingMeter>();
        auto display = std::make_unique<CountingDisplay>();
        r.processor.setInputMeter (meter.get());
        r.processor.setWaveDisplay (display.get());

        // Cycles through 28 indices with values in ninths; round 13 sets index 13 to 3/9.
        list.setParameter (round % 28, (float) (round % 10) / 9.0f);
        list.setParameter (PluginParameterList::numGlobal + 2 + round % 32, 0.8f);
        r.processor.setInternalValue ("viDawTimingOffsetInSamples", round);
        r.processor.setInternalValue ("viIsRunningState", round % 3 != 0);
        r.processor.setInternalValue ("viAutoRunInStopMode", round % 2 == 0);
        r.processor.setInternalValue ("viGlobalFxOffIsActive", (double) (round % 2));
        // Prepared again from this thread while blocks are being processed.
        r.processor.prepareToPlay (48000.0, 128);

        (void) r.processor.getCurrentStep();
        (void) r.processor.getBpm();
        (void) r.processor.getPpqPosition();
        (void) r.processor.isHostPlaying();
        // Drains the queue until popChanged reports none left with a negative value.
        while (r.processor.getInternalValues().popChanged() >= 0) {}
        list.testAndClearSampleRateChanged();

        std::this_thread::sleep_for (std::chrono::microseconds (200));
        r.processor.setInputMeter (nullptr);   // returns once the audio thread let go of it
        r.processor.setWaveDisplay (nullptr);
        // Deleted only after both receivers have been detached, so the audio thread never pushes
        // into a freed object.
        meter.reset();
        display.reset();
    }
    list.setParameter (0, 0.0f);
    list.setParameter (1, 0.0f);

    stop = true;
    audio.join();
    // Shows the audio thread really ran blocks alongside the editor's calls.
    EXPECT_GT (blocks.load(), 0);
}
