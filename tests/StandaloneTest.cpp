// The Standalone without its window: its transport, the looped file input, the audio callback
// and its remembered settings. The gate must run in time through the play head it supplies.
#include "entry/ThisPlugin.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "standalone/LoopedFileSource.h"
#include "standalone/LoopedInputLoader.h"
#include "standalone/StandaloneEngine.h"
#include "standalone/StandaloneSettings.h"
#include "standalone/StandaloneTransport.h"
#include "standalone/TapTempo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace korvane;

namespace
{
// Each test gets its own fresh temporary folder, made by the constructor and deleted with its
// contents by the destructor, so files written by different tests never clash.
struct StandaloneFixture : testing::Test
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("korvane-standalone", "");

    StandaloneFixture() { folder.createDirectory(); }
    ~StandaloneFixture() override { folder.deleteRecursively(); }

    // A WAV file of the given length whose every sample is `level` (channel 1 at half of it).
    juce::File writeConstant (const char* name, int channels, double rate, int length, float level)
    {
        const auto file = folder.getChildFile (name);
        juce::AudioBuffer<float> buffer (channels, length);
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), c == 0 ? level : level * 0.5f, length);
        // The writer is destroyed on return, so the file is complete before a caller loads it;
        // samples are written at 32 bits.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            new juce::FileOutputStream (file), rate, (unsigned int) channels, 32, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, length);
        return file;
    }

    juce::File writeText (const char* name, const char* text)
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithText (text);
        return file;
    }
};

// The processor, transport, file and engine of a Standalone at 48 kHz, as the device drives them.
struct StandaloneRig
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    StandaloneTransport transport;
    LoopedFileSource file;
    // The engine is built from references to the three members above, so it must stay declared
    // after them.
    StandaloneEngine engine { processor, transport, file };

    explicit StandaloneRig (int block = 480) : blockSize (block)
    {
        auto& list = processor.getParameterList();
        // With no attack, hold, decay or release and full sustain, the gate passes the input
        // unchanged while open and nothing while shut, which lets tests compare output samples
        // with input levels.
        for (const auto& [name, value] : { std::pair<const char*, float> { "Attack", 0.0f }, { "Hold", 0.0f }, { "Decay", 0.0f },
                                           { "Sustain", 1.0f }, { "Release", 0.0f }, { "Swing", 0.0f } })
            list.setParameter (list.indexOf (name), value);
        // All 16 steps get the same length and full volume, so every step gates in the same way.
        for (int s = 1; s <= 16; ++s)
        {
            list.setParameter (list.indexOf (PluginParameterList::stepLengthName (s, 0)), 0.375f);
            list.setParameter (list.indexOf (PluginParameterList::stepVolumeName (s, 0)), 1.0f);
        }
        processor.setInternalValue ("viAutoRunInStopMode", false);
        engine.prepare (48000.0, blockSize);
    }

    // Runs the device for numSamples with the given input on both channels; the left output.
    std::vector<float> run (int numSamples, float deviceInput = 0.0f)
    {
        std::vector<float> result;
        std::vector<float> inL ((size_t) blockSize, deviceInput), inR ((size_t) blockSize, deviceInput);
        // The third output starts at 9 and must read 0 after each block, so the engine has to
        // clear any output channel it does not fill.
        std::vector<float> outL ((size_t) blockSize), outR ((size_t) blockSize), outExtra ((size_t) blockSize, 9.0f);
        const float* ins[] = { inL.data(), inR.data() };
        float* outs[] = { outL.data(), outR.data(), outExtra.data() };
        // Runs whole blocks, so the result is numSamples rounded up to a multiple of blockSize:
        // 30000 samples at block 512 give 59 blocks, 30208 samples.
        for (int done = 0; done < numSamples; done += blockSize)
        {
            engine.process (ins, 2, outs, 3, blockSize);
            result.insert (result.end(), outL.begin(), outL.end());
            EXPECT_EQ (outExtra[0], 0.0f);
        }
        return result;
    }

    int blockSize;
};

// Declared here so code in this namespace can call it before its definition in the second
// anonymous namespace of this file.
float peakOf (const std::vector<float>& out);

// Lists each index where the output rises above 1e-3 after being at or below it; a signal already
// sounding at sample 0 counts as a start there.
std::vector<int> noteStarts (const std::vector<float>& out)
{
    std::vector<int> starts;
    bool silent = true;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const bool sounding = std::abs (out[i]) > 1.0e-3f;
        if (sounding && silent)
            starts.push_back ((int) i);
        silent = ! sounding;
    }
    return starts;
}
} // namespace

TEST_F (StandaloneFixture, PlayAt120BpmGatesALoopedFileOnExact6000SampleSteps)
{
    StandaloneRig rig;
    // 7000 samples: the loop comes round in the middle of steps, and must not disturb the gate.
    ASSERT_EQ (rig.file.load (writeConstant ("loop.wav", 2, 48000.0, 7000, 0.5f), 48000.0), "");
    rig.engine.setInput (StandaloneEngine::Input::file);

    // Stopped, the looped file is silent: it plays with the transport.
    auto out = rig.run (14400);
    // The 2e-5 limit leaves room for the small output noise, not for any of the file's 0.5.
    EXPECT_LT (peakOf (out), 2.0e-5f);

    rig.transport.setTempo (120.0);
    rig.transport.play();
    // At 120 BPM and 48 kHz a beat is 24000 samples and a step a quarter beat, 6000 samples; 16
    // steps are 96000 samples.
    out = rig.run (16 * 6000);
    std::vector<int> expected;
    for (int s = 0; s < 16; ++s)
        expected.push_back (s * 6000);
    EXPECT_EQ (noteStarts (out), expected);
    // Sample 100 lies inside the first open gate and carries the left channel's 0.5.
    EXPECT_NEAR (out[100], 0.5f, 1.0e-3f);
    EXPECT_EQ (rig.processor.getBpm(), 120.0);
    EXPECT_TRUE (rig.processor.isHostPlaying());
    // 16 steps are four beats: bar 2, beat 1.
    EXPECT_DOUBLE_EQ (rig.transport.getDisplayPpq(), 4.0);
    EXPECT_EQ (StandaloneTransport::barsAndBeats (rig.transport.getDisplayPpq()), "2.1");
}

TEST_F (StandaloneFixture, ThePlayHeadReportsWhatAHostReports)
{
    StandaloneRig rig (512);
    rig.transport.setTempo (90.0);
    rig.transport.play();
    // Ten blocks of 512 put the transport at sample 5120.
    rig.run (512 * 10);

    // getPosition is read after beginBlock, which the test calls by hand outside run.
    rig.transport.beginBlock();
    const auto info = rig.transport.getPosition();
    ASSERT_TRUE (info.hasValue());
    EXPECT_TRUE (info->getIsPlaying());
    EXPECT_EQ (info->getBpm().orFallback (0.0), 90.0);
    EXPECT_EQ (info->getTimeInSamples().orFallback (0), 5120);
    // 5120 samples at 90 BPM are 5120 × 90 / (60 × 48000) = 0.16 quarter notes.
    EXPECT_DOUBLE_EQ (info->getPpqPosition().orFallback (0.0), 5120.0 * 90.0 / (60.0 * 48000.0));
    // The fallback 3/8 differs from 4/4, so a missing time signature fails the checks below.
    const auto sig = info->getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature { 3, 8 });
    EXPECT_EQ (sig.numerator, 4);
    EXPECT_EQ (sig.denominator, 4);

    // Stop holds the position; play starts again from bar 1.
    rig.transport.stop();
    // The block run after stop must not move the position, which stays at 5120.
    rig.run (512);
    EXPECT_FALSE (rig.processor.isHostPlaying());
    rig.transport.beginBlock();
    EXPECT_EQ (rig.transport.getPosition()->getTimeInSamples().orFallback (0), 5120);
    rig.transport.play();
    // The first beginBlock after play returns true and rewinds to sample 0.
    EXPECT_TRUE (rig.transport.beginBlock());
    EXPECT_EQ (rig.transport.getPosition()->getTimeInSamples().orFallback (-1), 0);

    // The tempo stays within 20..300 BPM.
    for (const auto& [asked, got] : { std::pair { 10.0, 20.0 }, { 301.0, 300.0 }, { 133.3, 133.3 } })
    {
        rig.transport.setTempo (asked);
        EXPECT_EQ (rig.transport.getTempo(), got);
    }
}

TEST_F (StandaloneFixture, DeviceInputIsGatedAndABadFileLeavesThePreviousInputPlaying)
{
    StandaloneRig rig;
    rig.transport.play();
    // The indices assume steps 6000 samples apart: 100 and 6100 fall just after two step starts
    // with the gate open, and 5900 falls just before one with the gate shut.
    auto out = rig.run (12000, 0.25f);
    EXPECT_NEAR (out[100], 0.25f, 1.0e-3f);
    EXPECT_NEAR (out[6100], 0.25f, 1.0e-3f);
    EXPECT_LT (std::abs (out[5900]), 1.0e-3f);   // the gate closed before the next step

    ASSERT_EQ (rig.file.load (writeConstant ("good.wav", 1, 48000.0, 4800, 0.5f), 48000.0), "");
    rig.engine.setInput (StandaloneEngine::Input::file);
    // Each failure names its cause after a 'cannot open ' prefix; the folder case passes the
    // fixture folder itself.
    const struct { juce::File file; const char* reason; } bad[] = {
        { folder.getChildFile ("missing.wav"), "no such file" },
        { writeText ("notes.wav", "not audio at all"), "not a WAV or AIFF audio file" },
        { folder, "it is a folder" },
        { writeConstant ("empty.wav", 2, 48000.0, 0, 0.5f), "holds no audio" },
    };
    for (const auto& b : bad)
    {
        const auto message = rig.file.load (b.file, 48000.0);
        EXPECT_TRUE (message.contains (b.reason)) << message;
        EXPECT_TRUE (message.startsWith ("cannot open ")) << message;
    }
    // The failed loads leave the last good file in place.
    EXPECT_EQ (rig.file.getFile().getFileName(), "good.wav");
    out = rig.run (12000, 0.25f);
    // 0.5 rather than the device's 0.25 shows that the file, not the device, is what is heard.
    EXPECT_NEAR (out[100], 0.5f, 1.0e-3f);   // the good file plays on, gated in time
    EXPECT_NEAR (out[6100], 0.5f, 1.0e-3f);
    EXPECT_LT (std::abs (out[5900]), 1.0e-3f);
}

TEST_F (StandaloneFixture, AFileAtAnotherRateIsPlayedAtTheDevicesRate)
{
    // 0.1 s at 24 kHz: 0.5 for its first half, then silence. At 48 kHz the loop is 4800 samples.
    const auto path = folder.getChildFile ("half.wav");
    {
        // 2400 samples at 24 kHz last 0.1 s, 4800 samples at 48 kHz; the first 1200 are 0.5 and
        // become the first 2400 at the device rate.
        juce::AudioBuffer<float> buffer (1, 2400);
        buffer.clear();
        juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.5f, 1200);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            new juce::FileOutputStream (path), 24000.0, 1, 32, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, 2400);
    }
    LoopedFileSource file;
    ASSERT_EQ (file.load (path, 48000.0), "");

    std::vector<float> left, right;
    juce::AudioBuffer<float> block (2, 600);
    for (int k = 0; k < 14; ++k)
    {
        // Fourteen 600-sample reads cover 8400 samples, the loop once and most of it again; only
        // the first read passes true.
        ASSERT_TRUE (file.read (block, 600, k == 0));
        left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + 600);
        right.insert (right.end(), block.getReadPointer (1), block.getReadPointer (1) + 600);
    }
    // The points keep clear of the level changes at 2400, 4800 and 7200, hence the loose 2e-2
    // tolerance; 4900, 7100, 7300 and 8300 repeat 100, 2300, 2500 and 3500 one loop later.
    for (const auto& [i, level] : { std::pair { 1000, 0.5f }, { 2300, 0.5f }, { 2500, 0.0f }, { 4700, 0.0f },
                                   { 4900, 0.5f }, { 7100, 0.5f }, { 7300, 0.0f }, { 8300, 0.0f } })
    {
        EXPECT_NEAR (left[(size_t) i], level, 2.0e-2f) << "sample " << i;
        EXPECT_EQ (right[(size_t) i], left[(size_t) i]) << "a mono file plays on both sides";
    }
}

namespace
{
// A WAV file whose sample i is (i + 1) / 20000 on both channels (neighbours differ by five
// times the output noise): where a sample came from
// shows in its value.
juce::File writeRamp (const juce::File& file, int length)
{
    // Starting at (i + 1) keeps sample 0 distinct from silence: sample 0 is 5e-5 and sample 777 is
    // 0.0389.
    juce::AudioBuffer<float> buffer (1, length);
    for (int i = 0; i < length; ++i)
        buffer.setSample (0, i, (float) (i + 1) / 20000.0f);
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        new juce::FileOutputStream (file), 48000.0, 1, 32, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, length);
    return file;
}

float peakOf (const std::vector<float>& out)
{
    // The largest absolute sample, or 0 for an empty vector.
    float peak = 0.0f;
    for (float x : out)
        peak = std::max (peak, std::abs (x));
    return peak;
}

void setDry (StandaloneRig& rig)
{
    auto& list = rig.processor.getParameterList();
    // Mix at 0 makes the output follow the file sample by sample, as the ramp checks need.
    list.setParameter (list.indexOf ("Mix"), 0.0f);
}
} // namespace

TEST_F (StandaloneFixture, StopSilencesTheFileAndPlayStartsItFromItsBeginningOnBar1)
{
    // Both block sizes are tried so that starts and stops are not tied to one block grid; 12288 is
    // 24 blocks of 512 but rounds up to 26 blocks of 480.
    for (const int block : { 480, 512 })
    {
        StandaloneRig rig (block);
        setDry (rig);
        ASSERT_EQ (rig.file.load (writeRamp (folder.getChildFile ("ramp.wav"), 18000), 48000.0), "");
        rig.engine.setInput (StandaloneEngine::Input::file);

        for (int round = 0; round < 3; ++round)
        {
            rig.transport.play();
            const auto playing = rig.run (12288);
            // Each play must begin at file sample 0: output sample i equals (i + 1) / 20000, about
            // 0.6 at 12000.
            for (const int i : { 0, 1, 777, 12000 })
                EXPECT_NEAR (playing[(size_t) i], (float) (i + 1) / 20000.0f, 2.0e-5f) << "block " << block << ", play " << round << ", sample " << i;
            rig.transport.stop();
            const auto stopped = rig.run (12288);
            EXPECT_LT (peakOf (stopped), 2.0e-5f) << "block " << block << ": silent (but for the output noise) after Stop";
        }
    }
}

TEST_F (StandaloneFixture, AFileOpenedWhilePlayingComesInOnTheNextBarLine)
{
    // 120 BPM: a bar is 96000 samples. The old loop plays up to the bar line, the new one from
    // its first sample on it, within a block or on a block's edge.
    for (const int block : { 480, 512, 1000 })
    {
        StandaloneRig rig (block);
        setDry (rig);
        ASSERT_EQ (rig.file.load (writeConstant ("quiet.wav", 1, 48000.0, 3000, 0.25f), 48000.0), "");
        rig.engine.setInput (StandaloneEngine::Input::file);
        rig.transport.setTempo (120.0);
        rig.transport.play();

        auto out = rig.run (30000);
        // The new file is loaded about 30000 samples in, well before the first bar line.
        ASSERT_EQ (rig.file.load (writeRamp (folder.getChildFile ("ramp.wav"), 18000), 48000.0), "");
        // Tops the output up to 5000 samples past the bar line at 96000; run rounds up to whole
        // blocks.
        const auto more = rig.run (96000 + 5000 - (int) out.size());
        out.insert (out.end(), more.begin(), more.end());

        EXPECT_NEAR (out[60000], 0.25f, 2.0e-5f) << "block " << block << ": the old loop plays on";
        // 95999 is the last sample before the bar line, still from the old 0.25 loop.
        EXPECT_NEAR (out[95999], 0.25f, 2.0e-5f) << "block " << block;
        // From 96000 on, the ramp plays from its first sample: out[96000 + i] is (i + 1) / 20000.
        for (const int i : { 0, 1, 999 })
            EXPECT_NEAR (out[(size_t) (96000 + i)], (float) (i + 1) / 20000.0f, 2.0e-5f) << "block " << block << ", bar 2 + " << i;
    }
}

TEST_F (StandaloneFixture, FilesLoadedWhileTheAudioThreadPlaysArriveWhole)
{
    // The message thread swaps two loops while the audio thread plays: every block comes from
    // one loop only (or is silent, in a block that met the swap), never from a half-made one.
    StandaloneRig rig;
    const auto quiet = writeConstant ("quiet.wav", 1, 48000.0, 3000, 0.25f);
    const auto loud = writeConstant ("loud.wav", 1, 48000.0, 5000, 0.5f);
    ASSERT_EQ (rig.file.load (quiet, 48000.0), "");
    rig.engine.setInput (StandaloneEngine::Input::file);
    rig.processor.getParameterList().setParameter (rig.processor.getParameterList().indexOf ("Mix"), 0.0f); // dry: the file itself
    rig.transport.setTempo (300.0);  // a bar line every 38400 samples, 80 blocks
    rig.transport.play();

    std::atomic<bool> done { false };
    // mixedBlocks counts blocks where any sample strays more than 1e-4 from the block's first;
    // both files are constant, so a block drawn from one loop, or a silent one, stays flat.
    std::atomic<int> mixedBlocks { 0 }, blocks { 0 };
    std::thread audio ([&]
    {
        std::vector<float> outL (480), outR (480);
        float* outs[] = { outL.data(), outR.data() };
        while (! done.load())
        {
            // No device input here: null inputs with a count of 0.
            rig.engine.process (nullptr, 0, outs, 2, 480);
            const float first = outL[0];
            for (float x : outL)
                if (std::abs (x - first) > 1.0e-4f)
                {
                    mixedBlocks.fetch_add (1);
                    break;
                }
            blocks.fetch_add (1);
        }
    });
    // The 40 loads alternate loud and quiet; the last, i = 39, is quiet, which the final getFile
    // check expects.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ (rig.file.load (i % 2 == 0 ? loud : quiet, 48000.0), "");
    // Waits for 400 blocks, five bar lines at 80 blocks each, so swaps can reach the audio thread
    // before it is stopped.
    while (blocks.load() < 400)
        std::this_thread::yield();
    done = true;
    audio.join();
    EXPECT_EQ (mixedBlocks.load(), 0);
    EXPECT_EQ (rig.file.getFile(), quiet);
}

TEST (StandaloneTapTempo, TheTempoOfTheLastTapsAndAFreshStartAfterAPause)
{
    TapTempo tap;
    // A single tap gives no tempo.
    EXPECT_FALSE (tap.tap (10.0).has_value());
    // Two taps 0.5 s apart give 120 BPM.
    EXPECT_DOUBLE_EQ (*tap.tap (10.5), 120.0);
    EXPECT_DOUBLE_EQ (*tap.tap (11.0), 120.0);
    // The tempo comes from the mean interval: three intervals over 1.6 s make 60 / (1.6 / 3) =
    // 112.5 BPM.
    EXPECT_NEAR (*tap.tap (11.6), 60.0 / (1.6 / 3.0), 1.0e-9);
    EXPECT_FALSE (tap.tap (14.0).has_value()); // more than two seconds later: starts afresh
    // After the fresh start at 14.0, one interval of 1 s gives 60 BPM.
    EXPECT_DOUBLE_EQ (*tap.tap (15.0), 60.0);
}

TEST_F (StandaloneFixture, SettingsAreRememberedBetweenRuns)
{
    // The folders above the settings file do not exist yet, so save must create them.
    const auto location = folder.getChildFile ("config/VelmoraLab/KorvaneStandalone.settings");
    const auto loop = folder.getChildFile ("drums.wav");
    juce::XmlElement device ("DEVICESETUP");
    device.setAttribute ("deviceType", "ALSA");
    // Seven bytes with a zero byte in the middle, so the state must round-trip as binary data, not
    // stop at the first zero.
    juce::MemoryBlock state ("abc\0def", 7);
    {
        StandaloneSettings settings (location);
        EXPECT_EQ (settings.getTempo(), 120.0);
        EXPECT_FALSE (settings.getPlaying());
        EXPECT_EQ (settings.getInputFile(), juce::File());
        EXPECT_FALSE (settings.getUseFileInput());
        EXPECT_EQ (settings.getAudioDeviceState(), nullptr);

        settings.setTempo (97.5);
        settings.setPlaying (true);
        settings.setInputFile (loop);
        settings.setUseFileInput (true);
        settings.setAudioDeviceState (&device);
        settings.setPluginState (state);
        EXPECT_TRUE (settings.save());
    }
    EXPECT_TRUE (location.existsAsFile());
    // The tempo is stored as readable text.
    EXPECT_TRUE (location.loadFileAsString().contains ("97.5"));

    // A new instance on the same location sees only what save wrote, the first having gone out of
    // scope.
    StandaloneSettings again (location);
    EXPECT_EQ (again.getTempo(), 97.5);
    EXPECT_TRUE (again.getPlaying());
    EXPECT_EQ (again.getInputFile(), loop);
    EXPECT_TRUE (again.getUseFileInput());
    const auto restored = again.getAudioDeviceState();
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getStringAttribute ("deviceType"), "ALSA");
    EXPECT_EQ (again.getPluginState(), state);

    // The usual place is in the user's configuration folder.
    EXPECT_TRUE (StandaloneSettings::defaultLocation().isAChildOf (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)));
}

TEST_F (StandaloneFixture, FilesOpenInTheBackgroundAndOnlyAFileThatOpenedIsRemembered)
{
    StandaloneRig rig;
    StandaloneSettings settings (folder.getChildFile ("config/KorvaneStandalone.settings"));
    // The loader works on the rig's file source and engine and records its results in these
    // settings.
    LoopedInputLoader loader (rig.file, rig.engine, settings);
    std::vector<LoopedInputLoader::Outcome> outcomes;
    loader.onFinished = [&] (const LoopedInputLoader::Outcome& o) { outcomes.push_back (o); };
    const auto finish = [&]
    {
        EXPECT_TRUE (rig.file.isLoading());
        rig.file.finishBackgroundLoad();   // as the message loop would deliver it
        EXPECT_FALSE (rig.file.isLoading());
    };

    // A good file: played once it is ready, and remembered.
    const auto good = writeConstant ("good.wav", 1, 48000.0, 4800, 0.5f);
    // open returns at once; the load completes only when finishBackgroundLoad runs.
    loader.open (good, 48000.0, true);
    EXPECT_EQ (rig.engine.getInput(), StandaloneEngine::Input::device) << "the input playing goes on meanwhile";
    finish();
    ASSERT_EQ (outcomes.size(), 1u);
    EXPECT_TRUE (outcomes.back().loaded && outcomes.back().selected);
    EXPECT_EQ (outcomes.back().message, "Playing good.wav in a loop");
    EXPECT_EQ (rig.engine.getInput(), StandaloneEngine::Input::file);
    EXPECT_EQ (settings.getInputFile(), good);

    // A damaged file: refused, the good one plays on and stays remembered.
    const auto damaged = writeText ("damaged.wav", "RIFF\x10\0\0\0WAVEnot a chunk");
    // A failed load gives an error outcome and changes neither the playing file, the input choice
    // nor the remembered file.
    loader.open (damaged, 48000.0, true);
    finish();
    ASSERT_EQ (outcomes.size(), 2u);
    EXPECT_TRUE (outcomes.back().isError);
    EXPECT_FALSE (outcomes.back().loaded);
    EXPECT_EQ (rig.file.getFile(), good);
    EXPECT_EQ (rig.engine.getInput(), StandaloneEngine::Input::file);
    EXPECT_EQ (settings.getInputFile(), good);
    rig.transport.play();
    EXPECT_NEAR (rig.run (4800)[100], 0.5f, 1.0e-3f);

    // Of two requests in a row only the newer is played and reported.
    const auto other = writeConstant ("other.wav", 1, 48000.0, 4800, 0.25f);
    // The first request is overtaken before it completes: one finishBackgroundLoad yields a single
    // outcome, for other.wav.
    loader.open (good, 48000.0, true);
    loader.open (other, 48000.0, true);
    finish();
    ASSERT_EQ (outcomes.size(), 3u);
    EXPECT_EQ (outcomes.back().file, other);
    EXPECT_EQ (rig.file.getFile(), other);
}

TEST_F (StandaloneFixture, ARememberedFileThatNoLongerOpensIsForgottenForTheNextStart)
{
    const auto settingsFile = folder.getChildFile ("config/KorvaneStandalone.settings");
    const auto damaged = folder.getChildFile ("drums.wav");
    {
        StandaloneSettings settings (settingsFile);
        settings.setInputFile (damaged);
        settings.setUseFileInput (true);
        ASSERT_TRUE (settings.save());
    }
    // Since the last run the file was cut short: 8 KB that claim 600 s at 1 MHz.
    {
        juce::MemoryOutputStream bytes;
        // The header declares a data size far larger than the 8000 bytes of samples that follow.
        bytes.write ("RIFF", 4); bytes.writeInt (8192); bytes.write ("WAVEfmt ", 8); bytes.writeInt (16);
        bytes.writeShort (3); bytes.writeShort (2); bytes.writeInt (1000000); bytes.writeInt (8000000);
        bytes.writeShort (8); bytes.writeShort (32);
        bytes.write ("data", 4); bytes.writeInt ((int) 0xFFFFFFF0u);
        for (int i = 0; i < 2000; ++i)
            bytes.writeFloat (0.25f);
        damaged.replaceWithData (bytes.getData(), bytes.getDataSize());
    }

    StandaloneRig rig;
    StandaloneSettings settings (settingsFile);
    LoopedInputLoader loader (rig.file, rig.engine, settings);
    LoopedInputLoader::Outcome outcome;
    loader.onFinished = [&] (const LoopedInputLoader::Outcome& o) { outcome = o; };
    // Opens the remembered file with the remembered input choice, as a start-up does.
    loader.open (settings.getInputFile(), 48000.0, settings.getUseFileInput());
    rig.file.finishBackgroundLoad();
    EXPECT_EQ (outcome.message, "cannot open drums.wav: the file is shorter than its header says");
    // After the failure the device input stays in use.
    EXPECT_EQ (rig.engine.getInput(), StandaloneEngine::Input::device);

    // A fresh read of the file on disk shows the loader saved the cleared file and input choice,
    // so the next start does not try the file again.
    StandaloneSettings nextStart (settingsFile);
    EXPECT_EQ (nextStart.getInputFile(), juce::File());
    EXPECT_FALSE (nextStart.getUseFileInput());
}
