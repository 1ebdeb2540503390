// processBlock must not allocate: every operator new (and, outside sanitizer builds, every
// malloc) made on the audio thread while the counter is armed is counted.
#include "entry/ThisPlugin.h"
#include "GateRenderer.h"
#include "standalone/StandaloneEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

namespace
{
// Thread-local, so only allocations on the thread that opened an ArmedScope are counted; other
// threads allocating at the same moment leave the count alone.
thread_local bool armed = false;
std::atomic<int> allocations { 0 };
std::atomic<bool> measuringLargest { false };   // any thread: see AllocationProbe.h
std::atomic<std::size_t> largest { 0 };

// Raises largest to size while measuring. On failure compare_exchange_weak reloads seen, so the
// loop ends once the store succeeds or another thread has stored a size at least as big: with 64
// recorded, a call for 100 stores 100, but if a racing call stored 200 first, nothing is written.
void noteSize (std::size_t size) noexcept
{
    if (! measuringLargest.load (std::memory_order_relaxed))
        return;
    for (auto seen = largest.load(); size > seen && ! largest.compare_exchange_weak (seen, size);)
    {
    }
}

// Backs the plain and nothrow forms of operator new. A zero-byte request asks malloc for one byte,
// so each new still yields a distinct non-null pointer, and a failed malloc becomes
// std::bad_alloc.
void* countedAllocation (std::size_t size)
{
    noteSize (size);
    if (armed)
        allocations.fetch_add (1);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* countedAlignedAllocation (std::size_t size, std::align_val_t alignment)
{
    noteSize (size);
    if (armed)
        allocations.fetch_add (1);
    // std::aligned_alloc wants a size that is a whole multiple of the alignment, so the size is
    // rounded up: 10 bytes at alignment 16 give (10 + 15) / 16 * 16 = 16, and 40 bytes give 48.
    const auto a = (std::size_t) alignment;
    if (void* p = std::aligned_alloc (a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}

// Arms counting on this thread for the scope's lifetime, and the destructor disarms it even if the
// measured call throws; opened just before the call under test, it leaves earlier work in the same
// iteration uncounted.
struct ArmedScope
{
    ArmedScope() { armed = true; }
    ~ArmedScope() { armed = false; }
};
}

// Replacing the global operators routes every C++ allocation in the test binary through the
// counter.
void* operator new (std::size_t size) { return countedAllocation (size); }
void* operator new[] (std::size_t size) { return countedAllocation (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAllocation (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAllocation (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return countedAlignedAllocation (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return countedAlignedAllocation (size, a); }
// Every form frees with std::free, which releases memory from both malloc and aligned_alloc, so
// the sized and aligned overloads need no bookkeeping of their own.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

#if ! defined (__SANITIZE_THREAD__) && ! defined (__SANITIZE_ADDRESS__) && defined (__GLIBC__)
// C allocations too (the framework's heap blocks use malloc directly).
extern "C"
{
// glibc's own allocator entry points; the replacements forward to them after counting, because
// calling malloc here would reach the replacement again. This block is built only on glibc without
// a thread or address sanitizer, whose runtimes supply malloc themselves.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);

void* malloc (std::size_t size)
{
    noteSize (size);
    if (armed) allocations.fetch_add (1);
    return __libc_malloc (size);
}
void* calloc (std::size_t n, std::size_t size)
{
    noteSize (n * size);
    if (armed) allocations.fetch_add (1);
    return __libc_calloc (n, size);
}
void* realloc (void* p, std::size_t size)
{
    noteSize (size);
    if (armed) allocations.fetch_add (1);
    return __libc_realloc (p, size);
}
}
#endif

namespace korvane::testing
{
// Clears the record before turning it on, so the result covers only allocations, on any thread,
// made from this call until stopMeasuringLargestAllocation turns recording off and returns the
// maximum.
void startMeasuringLargestAllocation()
{
    largest = 0;
    measuringLargest = true;
}

std::size_t stopMeasuringLargestAllocation()
{
    measuringLargest = false;
    return largest.load();
}
} // namespace korvane::testing

using namespace korvane;
using namespace korvane::testing;

namespace
{
// Receivers whose callbacks only store a float, so the meter and display paths run inside
// processBlock without the receiver adding allocations of its own.
struct QuietMeter : MeterReceiver
{
    float last = 0.0f;
    void pushLeft (float m) noexcept override { last = m; }
    void pushRight (float m) noexcept override { last = m; }
};

struct QuietDisplay : WaveDisplayReceiver
{
    float last = 0.0f;
    void setRunning (bool) noexcept override {}
    void setSamplesPerBeat (float s) noexcept override { last = s; }
    void restartCycle() noexcept override {}
    void pushPeak (float p) noexcept override { last = p; }
};
}

TEST (RealtimeSafety, ProcessBlockAllocatesNothingWithEveryFeatureOn)
{
    // Korvane, and Korvane MIDI with pattern keys pressed and let go, program changes and
    // restarts in every block, through every key mode.
    for (const bool fromMidi : { false, true })
    for (int channels : { 2, 1 })
    {
        // Four runs in all: audio-only and MIDI-driven, stereo and mono, each with a fresh
        // renderer at 48 kHz and 256-sample blocks.
        auto setup = thisPlugin::setup();
        setup.identity.playsPatternsFromMidi = fromMidi;
        GateRenderer r (48000.0, channels, 256, std::move (setup));
        for (const char* name : { "LowpassActive", "DriveActive", "EchoActive", "EchoPingPong", "TripletMode-A" })
            r.set (name, 1.0f);
        r.set ("LowpassReso", 0.8f);
        r.set ("DriveInputGain", 0.9f);
        r.set ("Swing", 0.7f);
        r.set ("TimeOffset", 0.8f);
        r.setSteps ({ 0.875f, 0.875f, 0.375f, 0.125f, 0.625f, 0.625f, 0.875f, 0.375f });
        r.processor.setInternalValue ("viDawTimingOffsetState", 1.0);
        r.processor.setInternalValue ("viDawTimingOffsetInSamples", 300);
        r.processor.setFollowHostPosition (true);

        QuietMeter in, out;
        QuietDisplay display;
        r.processor.setInputMeter (&in);
        r.processor.setOutputMeter (&out);
        r.processor.setWaveDisplay (&display);

        juce::AudioBuffer<float> buffer (channels, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        const auto playing = TestPlayHead::playingAt (120.0, 0.0);

        allocations = 0;
        // 2000 blocks of 256 samples are 512000 samples, about 10.7 s at 48 kHz, so each periodic
        // schedule below repeats several times.
        for (int block = 0; block < 2000; ++block)
        {
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (c, i, std::sin ((float) (block * 256 + i) * 0.01f));

            // The host plays, stops, drops the position, changes tempo, loops over 3 beats at the
            // end (followed); the user bypasses and mutes.
            const double ppq = std::fmod (block * 256.0 / 24000.0, block < 1500 ? 1.0e9 : 3.0);
            // At 120 BPM and 48 kHz a beat is 24000 samples, so block b starts at b * 256 / 24000
            // beats; from block 1500 the position wraps every 3 beats, and block 1600, at 17.07
            // beats, reports 2.07.
            auto position = playing;
            position.setPpqPosition (ppq);
            // Plays for 400 blocks, then stops for 100.
            position.setIsPlaying (block % 500 < 400);
            position.setBpm (block < 1000 ? 120.0 : 97.0);
            // Every 7th block, from block 3 on, gives no position at all.
            r.playHead.position = (block % 7 == 3) ? juce::nullopt : juce::Optional<juce::AudioPlayHead::PositionInfo> (position);
            // Bypass is on for the first 20 blocks of every 300, and MuteAll for blocks 381 to 399
            // of every 400.
            r.set ("Bypass", block % 300 < 20 ? 1.0f : 0.0f);
            r.set ("MuteAll", block % 400 > 380 ? 1.0f : 0.0f);
            r.processor.getParameterList().setParameter (16, block % 50 == 0 ? 0.3f : 0.7f); // filter recompute
            midi.clear();
            if (fromMidi)
            {
                auto keys = r.processor.getMidiPatternSettings();
                // Timing changes every 100 blocks and key mode every 70, so the two meet in many
                // combinations.
                keys.timing = static_cast<PatternSwitchTiming> ((block / 100) % numPatternSwitchTimings);
                keys.keyMode = static_cast<PatternKeyMode> ((block / 70) % numPatternKeyModes);
                r.processor.setMidiPatternSettings (keys);
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + block % 9, (juce::uint8) 100), block % 256);
                if (block % 3 == 0)
                    midi.addEvent (juce::MidiMessage::programChange (1, block % 8), 200);
                midi.addEvent (juce::MidiMessage::noteOff (1, 36 + (block + 5) % 9), (block * 7) % 256);
                if (block % 4 == 1)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (block + 2) % 9, (juce::uint8) 0), 255);
                if (block % 97 == 0)
                    midi.addEvent (juce::MidiMessage::allNotesOff (1), 128);
            }

            ArmedScope scope;
            r.processor.processBlock (buffer, midi);
        }
        EXPECT_EQ (allocations.load(), 0) << channels << " channel(s)" << (fromMidi ? ", MIDI" : "");

        r.processor.setInputMeter (nullptr);
        r.processor.setOutputMeter (nullptr);
        r.processor.setWaveDisplay (nullptr);
    }
}

TEST (RealtimeSafety, TheStandaloneCallbackAllocatesNothing)
{
    // The device callback with a looped file, through play, stop, tempo changes and the file
    // coming round, and with the device input.
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    StandaloneTransport transport;
    LoopedFileSource file;
    StandaloneEngine engine (processor, transport, file);
    const auto path = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("korvane-loop", ".wav");
    {
        juce::AudioBuffer<float> loop (2, 1000);
        for (int i = 0; i < 1000; ++i)
            loop.setSample (0, i, std::sin ((float) i * 0.05f));
        loop.copyFrom (1, 0, loop, 0, 0, 1000);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            new juce::FileOutputStream (path), 48000.0, 2, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (loop, 0, 1000);
    }
    ASSERT_EQ (file.load (path, 48000.0), "");
    path.deleteFile();
    // Prepared for 256-sample blocks; the loop below also passes blocks of 100 samples, in two
    // blocks of every three.
    engine.prepare (48000.0, 256);

    std::vector<float> inL (256, 0.1f), inR (256, 0.2f), outL (256), outR (256);
    const float* ins[] = { inL.data(), inR.data() };
    float* outs[] = { outL.data(), outR.data() };

    allocations = 0;
    for (int block = 0; block < 1000; ++block)
    {
        // The transport starts at blocks 10, 210, 410 and so on, and stops at 150, 350, 550.
        if (block % 200 == 10) transport.play();
        if (block % 200 == 150) transport.stop();
        transport.setTempo (block < 500 ? 120.0 : 133.0);
        // The file feeds the engine for 300 blocks of each 400, and the device input for the other
        // 100.
        engine.setInput (block % 400 < 300 ? StandaloneEngine::Input::file : StandaloneEngine::Input::device);

        ArmedScope scope;
        engine.process (ins, 2, outs, 2, block % 3 == 0 ? 256 : 100);
    }
    EXPECT_EQ (allocations.load(), 0);
}

// Checks the probe itself: a zero count in the other tests means something only if the replaced
// operator new is really reached.
TEST (RealtimeSafety, TheCounterSeesAllocations)
{
    allocations = 0;
    {
        ArmedScope scope;
        int* volatile p = new int (3); // volatile: the allocation cannot be optimised away
        delete p;
    }
    EXPECT_GE (allocations.load(), 1);
}
