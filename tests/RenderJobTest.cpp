/*
 * Drives the command-line renderer through runRenderJob with argument lists, as a shell would, and
 * checks its exit code, what it prints and the files it leaves behind. Each test gets a fresh
 * folder under the home directory, which the fixture's constructor creates and its destructor
 * removes with everything in it. run empties both captured streams before each call, so every
 * check sees only the latest run. Helpers write the inputs a test needs (sine or constant WAV and
 * AIFF files, small MIDI files, saved state chunks, oversized sparse files) and read results back
 * with their rate, bit depth and float flag. The interrupt flag reaches the job through
 * RenderEnvironment, so a test can raise it before calling run.
 */
#include "entry/ThisPlugin.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "render/RenderJob.h"
#include "MidiFileBytes.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace korvane;

namespace
{
// A private folder per test, with helpers to write and read audio files in it.
struct RenderJobFixture : ::testing::Test
{
    // getNonexistentChildFile picks a name not yet in use, so each fixture gets a folder of its
    // own even when an earlier one was left behind.
    juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory) // private to this test process
                            .getNonexistentChildFile ("korvane-render-test", "");
    std::ostringstream out, err;
    // Handed to every run through RenderEnvironment; each fixture starts with it false, and only
    // the interruption test raises it.
    std::atomic<bool> interrupt { false };

    // The folder exists before any helper writes into it; the destructor removes it with all it
    // holds.
    RenderJobFixture() { folder.createDirectory(); }
    ~RenderJobFixture() override { folder.deleteRecursively(); }

    // Returns the job's exit code, for comparison with RenderExit values; the streams are emptied
    // first so err holds only this run's messages.
    int run (std::vector<std::string> args)
    {
        out.str ({});
        err.str ({});
        // A fresh environment for each call, so only the identity and the interrupt pointer reach
        // the job.
        RenderEnvironment environment;
        environment.identity = thisPlugin::identity();
        environment.interruptRequested = &interrupt;
        return runRenderJob (args, out, err, environment);
    }

    // Absolute path of a child of the test folder as a std::string, the form the job's arguments
    // take.
    std::string path (const char* name) const { return folder.getChildFile (name).getFullPathName().toStdString(); }

    // A sine of the given frequency and level on every channel, 16-bit WAV or AIFF.
    juce::File writeSine (const char* name, int channels, double rate, int length, bool aiff = false)
    {
        const auto file = folder.getChildFile (name);
        file.deleteFile(); // a FileOutputStream would append
        juce::AudioBuffer<float> buffer (channels, length);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
                buffer.setSample (c, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 441.0 * i / rate + c));
        std::unique_ptr<juce::AudioFormat> format;
        if (aiff) format = std::make_unique<juce::AiffAudioFormat>();
        else      format = std::make_unique<juce::WavAudioFormat>();
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
            new juce::FileOutputStream (file), rate, (unsigned int) channels, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, length);
        return file;
    }

    struct Audio
    {
        juce::AudioBuffer<float> samples;
        double rate = 0.0;
        int bits = 0;
        bool floating = false;
    };

    // Returns a default Audio, with rate 0 and no samples, when no registered format reads the
    // file, so a missing or broken output fails the size checks that follow instead of crashing.
    static Audio read (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        Audio a;
        if (reader == nullptr)
            return a;
        a.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&a.samples, 0, (int) reader->lengthInSamples, 0, true, true);
        a.rate = reader->sampleRate;
        // bits and floating let tests confirm that the job writes 32-bit float WAV.
        a.bits = (int) reader->bitsPerSample;
        a.floating = reader->usesFloatingPointData;
        return a;
    }

    // A format 0 MIDI file at the given tempo: pattern B's key on beat 1.
    juce::File writeMidi (const char* name, std::uint32_t microsecondsPerQuarter, bool runningStatusAfterMeta = false)
    {
        using namespace korvane::testing;
        TrackBytes t;
        // Set Tempo meta event: three bytes of microseconds per quarter, most significant first,
        // so 600000 (0x0927C0) goes out as 0x09, 0x27, 0xC0 and means 100 BPM.
        t.at (0, { 0xff, 0x51, 0x03, (int) (microsecondsPerQuarter >> 16), (int) ((microsecondsPerQuarter >> 8) & 0xff),
                   (int) (microsecondsPerQuarter & 0xff) })
         .at (0, { 0x90, 37, 100 });
        // With the flag set, a text meta event sits between the note on and the next bare data
        // bytes, the running-status case the lenient-file test expects a warning for.
        if (runningStatusAfterMeta)
            t.at (0, { 0xff, 0x01, 0x01, 'x' });
        // The bytes 37, 0 carry no status byte, so they reuse the 0x90 before them; velocity 0
        // ends the note one quarter later, at 480 ticks a quarter.
        t.at (480, { 37, 0 }).end();
        auto bytes = midiHeader (0, 1, 480);
        bytes << t.chunk();
        const auto file = folder.getChildFile (name);
        // replaceWithData rewrites the whole file, so a second call for the same name leaves no
        // old bytes behind.
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }

    // A sparse file one byte larger than 16 MB.
    juce::File writeLarge (const char* name)
    {
        const auto file = folder.getChildFile (name);
        juce::FileOutputStream stream (file);
        // Seeking to 16 MiB and writing one byte gives a 16777217-byte file, one over the 16 MB
        // limits tested below, without writing the bytes in between.
        stream.setPosition (16 * 1024 * 1024);
        stream.writeByte (0);
        return file;
    }

    // Files in the folder, hidden ones included.
    juce::StringArray folderContents() const
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (f.getFileName());
        // Sorted case-sensitively, so the result compares with a literal StringArray in a fixed
        // order.
        names.sort (false);
        return names;
    }
};
} // namespace

TEST_F (RenderJobFixture, BypassedRenderReturnsTheInputAsFloatWav)
{
    // Four runs, WAV and AIFF input in mono and stereo; the output is a WAV in each of them.
    for (const bool aiff : { false, true })
    {
        for (const int channels : { 1, 2 })
        {
            SCOPED_TRACE (::testing::Message() << (aiff ? "AIFF " : "WAV ") << channels << " channel(s)");
            const auto input = writeSine (aiff ? "in.aiff" : "in.wav", channels, 44100.0, 10000, aiff);
            // A block size of 333 does not divide 10000 (30 blocks leave 10 samples), so the final
            // short block must come back intact as well.
            ASSERT_EQ (run ({ input.getFullPathName().toStdString(), "--output", path ("out.wav"),
                              "--set", "Bypass=1", "--block-size", "333" }), RenderExit::ok) << err.str();
            // A clean run writes nothing to standard error.
            EXPECT_EQ (err.str(), "");

            const auto in = read (input), result = read (folder.getChildFile ("out.wav"));
            EXPECT_EQ (result.rate, 44100.0);
            // The input is 24-bit, yet the output is 32-bit float.
            EXPECT_EQ (result.bits, 32);
            EXPECT_TRUE (result.floating);
            ASSERT_EQ (result.samples.getNumChannels(), channels);
            ASSERT_EQ (result.samples.getNumSamples(), 10000);
            float worst = 0.0f;
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 10000; ++i)
                    worst = std::max (worst, std::fabs (result.samples.getSample (c, i) - in.samples.getSample (c, i)));
            // Bypass passes the input plus the plug-in's output noise of at most 0.00001 (and
            // the float rounding of that sum, under 1.2e-7 for samples within +/-1).
            EXPECT_LE (worst, 1.0e-5f + 1.2e-7f);
        }
    }
}

TEST_F (RenderJobFixture, DemoRendersFourBarsOfAudibleStereo)
{
    // With no input file the job renders its demo; without -q it reports what it wrote on standard
    // output.
    ASSERT_EQ (run ({ "--output", path ("demo.wav") }), RenderExit::ok) << err.str();
    EXPECT_NE (out.str().find ("wrote"), std::string::npos);
    const auto demo = read (folder.getChildFile ("demo.wav"));
    ASSERT_EQ (demo.samples.getNumChannels(), 2);
    EXPECT_EQ (demo.samples.getNumSamples(), 4 * 4 * 24000); // four bars at 120 BPM, 48 kHz
    EXPECT_EQ (demo.rate, 48000.0);
    // A peak above 0.1 on the left and an RMS above 0.01 on the right show that both channels
    // carry sound, not just a valid header.
    EXPECT_GT (demo.samples.getMagnitude (0, 0, demo.samples.getNumSamples()), 0.1f);
    EXPECT_GT (demo.samples.getRMSLevel (1, 0, demo.samples.getNumSamples()), 0.01f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < demo.samples.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (demo.samples.getSample (c, i)));

    // At 60 BPM a beat lasts one second, so four bars are 16 beats of 22050 samples each.
    ASSERT_EQ (run ({ "-q", "--output", path ("slow.wav"), "--tempo", "60", "--sample-rate", "22050" }), RenderExit::ok);
    EXPECT_EQ (out.str(), "");
    const auto slow = read (folder.getChildFile ("slow.wav"));
    EXPECT_EQ (slow.rate, 22050.0);
    EXPECT_EQ (slow.samples.getNumSamples(), 16 * 22050);
}

TEST_F (RenderJobFixture, FileAndNameProblemsAreOneLineErrorsWithANonZeroExit)
{
    folder.getChildFile ("noise.wav").replaceWithText ("this is not audio");
    writeSine ("in.wav", 2, 48000.0, 100);
    // Each case gives the arguments, the expected exit code and a fragment that its single error
    // line must contain.
    const struct { std::vector<std::string> args; int code; const char* reason; } cases[] = {
        { { path ("missing.wav"), "-o", path ("o.wav") }, RenderExit::fileError, "no such file" },
        { { path ("noise.wav"), "-o", path ("o.wav") }, RenderExit::fileError, "not a WAV or AIFF audio file" },
        { { folder.getFullPathName().toStdString(), "-o", path ("o.wav") }, RenderExit::fileError, "it is a folder" },
        { { path ("in.wav"), "-o", path ("no-such-folder/o.wav") }, RenderExit::fileError, "does not exist" },
        { { path ("in.wav"), "-o", folder.getFullPathName().toStdString() }, RenderExit::fileError, "it is a folder" },
        { { path ("in.wav"), "-o", path ("in.wav") }, RenderExit::usageError, "refusing to overwrite the input file" },
        { { path ("in.wav"), "-o", path ("./in.wav") }, RenderExit::usageError, "refusing to overwrite the input file" },
        { { "--set", "Swong=0.4", "-o", path ("o.wav") }, RenderExit::usageError, "unknown parameter name 'Swong'" },
        { { "--set", "reserved=0.4", "-o", path ("o.wav") }, RenderExit::usageError, "unknown parameter name" },
        { { "--set", "Swing=2", "-o", path ("o.wav") }, RenderExit::usageError, "bad value '2' for Swing" },
        { { "--bogus" }, RenderExit::usageError, "unknown option" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (run (c.args), c.code) << err.str();
        const auto message = err.str();
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the program's prefix.
        EXPECT_EQ (message.rfind ("korvane-render: ", 0), 0u) << message;
        EXPECT_NE (message.find (c.reason), std::string::npos) << message;
        // Exactly one newline: the problem is reported on one line, with nothing such as a usage
        // summary after it.
        EXPECT_EQ (std::count (message.begin(), message.end(), '\n'), 1) << message;
    }
    // No failed run left an output or a temporary file in the folder.
    EXPECT_EQ (folderContents(), juce::StringArray ({ "in.wav", "noise.wav" }));
}

TEST_F (RenderJobFixture, NeverOverwritesTheInputThroughALink)
{
    const auto input = writeSine ("in.wav", 1, 48000.0, 100);
    juce::MemoryBlock before, after;
    input.loadFileAsData (before);
    // link.wav points at in.wav, so writing to the link would change in.wav; the job has to see
    // through the link and refuse.
    ASSERT_TRUE (input.createSymbolicLink (folder.getChildFile ("link.wav"), true));
    EXPECT_EQ (run ({ input.getFullPathName().toStdString(), "-o", path ("link.wav") }), RenderExit::usageError);
    input.loadFileAsData (after);
    EXPECT_EQ (after, before);
}

TEST_F (RenderJobFixture, InterruptedRenderLeavesAnExistingOutputUntouched)
{
    const auto output = folder.getChildFile ("out.wav");
    output.replaceWithText ("earlier result");
    // Raised before the run, so the job is asked to stop from the outset.
    interrupt.store (true);
    EXPECT_EQ (run ({ "-o", output.getFullPathName().toStdString() }), RenderExit::interrupted);
    EXPECT_NE (err.str().find ("interrupted"), std::string::npos);
    EXPECT_EQ (output.loadFileAsString(), "earlier result");
    EXPECT_EQ (folderContents(), juce::StringArray ({ "out.wav" })); // no temporary file left
}

TEST_F (RenderJobFixture, SuccessfulRenderLeavesNoTemporaryFiles)
{
    // An old out.wav already exists, so the render has to replace it without leaving any side file
    // from the replacement.
    folder.getChildFile ("out.wav").replaceWithText ("old");
    ASSERT_EQ (run ({ "-q", "-o", path ("out.wav"), "--block-size", "4096" }), RenderExit::ok);
    EXPECT_EQ (folderContents(), juce::StringArray ({ "out.wav" }));
    // 384000 samples is the default four bars at 120 BPM and 48 kHz; in blocks of 4096 that is 93
    // full blocks and one of 3072.
    EXPECT_EQ (read (folder.getChildFile ("out.wav")).samples.getNumSamples(), 384000);
}

TEST_F (RenderJobFixture, HelpAndParameterListGoToStandardOutput)
{
    EXPECT_EQ (run ({ "--help" }), RenderExit::ok);
    EXPECT_NE (out.str().find ("Usage: korvane-render"), std::string::npos);
    EXPECT_EQ (run ({ "--version" }), RenderExit::ok);
    // The adjacent string literals join with the version macro, so this expects the exact version
    // line and nothing more.
    EXPECT_EQ (out.str(), "korvane-render " JucePlugin_VersionString "\n");
    EXPECT_EQ (run ({ "--list-parameters" }), RenderExit::ok);
    EXPECT_NE (out.str().find ("Swing  default 0.15"), std::string::npos);
    EXPECT_NE (out.str().find ("StepVolume-16-H"), std::string::npos);
    // err was reset by the last run, so this checks only the parameter listing.
    EXPECT_EQ (err.str(), "");
}

TEST_F (RenderJobFixture, PresetsAndSavedStatesSetTheGateBeforeRendering)
{
    ASSERT_EQ (run ({ "--list-presets" }), RenderExit::ok);
    // Each preset line is a source column, 'factory' here, two spaces, then the name.
    EXPECT_NE (out.str().find ("factory  Default\n"), std::string::npos);
    EXPECT_NE (out.str().find ("factory  TranceGate 01 + Echo\n"), std::string::npos);

    // A saved state with Bypass on renders the input back.
    {
        KorvaneAudioProcessor saved { thisPlugin::setup() };
        // Bypass is set on the parameter list before saving, so the chunk alone carries it into
        // the render.
        saved.getParameterList().setParameter (saved.getParameterList().indexOf ("Bypass"), 1.0f);
        juce::MemoryBlock chunk;
        saved.getStateInformation (chunk);
        ASSERT_TRUE (folder.getChildFile ("bypassed.chunk").replaceWithData (chunk.getData(), chunk.getSize()));
    }
    // One second of stereo sine at 48 kHz, the input for both the state and the preset
    // comparisons.
    const auto input = writeSine ("in.wav", 2, 48000.0, 48000);
    ASSERT_EQ (run ({ input.getFullPathName().toStdString(), "-o", path ("state.wav"), "--state", path ("bypassed.chunk") }),
               RenderExit::ok) << err.str();
    const auto in = read (input), restored = read (folder.getChildFile ("state.wav"));
    ASSERT_EQ (restored.samples.getNumSamples(), 48000);
    // Every 97th sample is checked against the input, within the same noise tolerance as the
    // bypass test.
    for (int i = 0; i < 48000; i += 97)
        ASSERT_NEAR (restored.samples.getSample (0, i), in.samples.getSample (0, i), 1.0e-5f + 1.2e-7f) << i;

    // A preset with echo sounds different from the default gate.
    ASSERT_EQ (run ({ input.getFullPathName().toStdString(), "-o", path ("default.wav") }), RenderExit::ok);
    ASSERT_EQ (run ({ input.getFullPathName().toStdString(), "-o", path ("echo.wav"), "--preset", "TranceGate 01 + Echo" }),
               RenderExit::ok) << err.str();
    const auto plain = read (folder.getChildFile ("default.wav")), echo = read (folder.getChildFile ("echo.wav"));
    // Only the right channel is compared; the echo preset must change it by more than 0.01
    // somewhere in the second.
    float difference = 0.0f;
    for (int i = 0; i < 48000; ++i)
        difference = std::max (difference, std::fabs (plain.samples.getSample (1, i) - echo.samples.getSample (1, i)));
    EXPECT_GT (difference, 0.01f);

    folder.getChildFile ("garbage.chunk").replaceWithText ("not a chunk");
    // A file that exists but is no chunk, and a file that does not exist, both count as file
    // errors.
    EXPECT_EQ (run ({ "-o", path ("x.wav"), "--state", path ("garbage.chunk") }), RenderExit::fileError);
    EXPECT_NE (err.str().find ("not a Korvane state chunk"), std::string::npos);
    EXPECT_EQ (run ({ "-o", path ("x.wav"), "--state", path ("missing.chunk") }), RenderExit::fileError);

    // Damaged chunks that the plug-in refuses are refused here too, before any rendering: one
    // of 100,000 nested elements (which overflowed the stack of an unbounded parser) and one
    // whose element is not the plug-in's.
    for (const auto& [name, text] : { std::pair<const char*, juce::String> { "nested.chunk", juce::String::repeatedString ("<a>", 100000) },
                                      { "foreign.chunk", "<Q7PLUGINSETTINGS pluginName=\"Other\"/>" } })
    {
        juce::MemoryOutputStream chunk;
        // A header int, then the text length counting its terminating zero, then the text and that
        // zero; MemoryOutputStream writes the ints little-endian.
        chunk.writeInt (0x21324356);
        chunk.writeInt ((int) text.getNumBytesAsUTF8() + 1);
        chunk << text;
        chunk.writeByte (0);
        ASSERT_TRUE (folder.getChildFile (name).replaceWithData (chunk.getData(), chunk.getDataSize()));
        EXPECT_EQ (run ({ "-o", path ("x.wav"), "--state", path (name) }), RenderExit::fileError) << name;
        EXPECT_NE (err.str().find ("not a Korvane state chunk"), std::string::npos) << name;
    }

    // An unknown preset name is a usage error, not a file error.
    EXPECT_EQ (run ({ "-o", path ("x.wav"), "--preset", "No Such Preset" }), RenderExit::usageError);
    EXPECT_NE (err.str().find ("unknown preset 'No Such Preset'"), std::string::npos);
    // None of the refused runs above created x.wav.
    EXPECT_FALSE (folder.getChildFile ("x.wav").exists());
}

TEST_F (RenderJobFixture, ReadsTheUsersPresetsAndLeavesTheConfigurationFolderAsItWas)
{
    // The plug-in writes the settings file and a user preset into the configuration folder.
    {
        // Scoped, so the instance is gone before the first snapshot is taken.
        KorvaneAudioProcessor plugin { thisPlugin::setup() };
        auto& list = plugin.getParameterList();
        plugin.setParameterFromEditor (list.indexOf ("Swing"), 0.6f, true, true);
        ASSERT_TRUE (plugin.saveUserPreset ("Render Check"));
    }
    const auto config = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    // Maps every file and folder under the configuration directory, recursively, to its size and
    // its modification time in milliseconds, so any file a run adds, removes, rewrites or only
    // touches shows up as a difference.
    const auto snapshot = [&config]
    {
        std::map<juce::String, juce::String> files;
        for (const auto& f : config.findChildFiles (juce::File::findFilesAndDirectories, true))
            files[f.getFullPathName()] = juce::String (f.getSize()) + " " + juce::String (f.getLastModificationTime().toMilliseconds());
        return files;
    };
    const auto before = snapshot();
    ASSERT_FALSE (before.empty());

    ASSERT_EQ (run ({ "--list-presets" }), RenderExit::ok);
    // 'user' is padded with five spaces so that its names start in column 10, like those after
    // 'factory' and its two spaces.
    EXPECT_NE (out.str().find ("user     Render Check\n"), std::string::npos) << out.str();
    // Renders from the user preset with a --set override on top; afterwards the configuration
    // folder must still match the snapshot.
    ASSERT_EQ (run ({ "-q", "-o", path ("user.wav"), "--preset", "Render Check", "--set", "Mix=0.5" }), RenderExit::ok) << err.str();
    EXPECT_EQ (snapshot(), before);
}

TEST_F (RenderJobFixture, ALoopedTransportDriftsUnlessTheGateFollowsIt)
{
    // A constant 1.0 for four passes of a 3-beat loop (120 BPM, 48 kHz) over the 4-beat pattern.
    constexpr int pass = 72000;
    // pass is 3 beats of 24000 samples (120 BPM at 48 kHz), the length of the 0:3 loop.
    const auto input = folder.getChildFile ("ones.wav");
    {
        juce::AudioBuffer<float> ones (1, 4 * pass);
        juce::FloatVectorOperations::fill (ones.getWritePointer (0), 1.0f, 4 * pass);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            new juce::FileOutputStream (input), 48000.0, 1, 32, {}, 0));
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (ones, 0, 4 * pass));
    }
    {
        KorvaneAudioProcessor saved { thisPlugin::setup() };
        // Saved with follow-host-position on, so the third case turns the option on through
        // --state alone.
        saved.setFollowHostPosition (true);
        juce::MemoryBlock chunk;
        saved.getStateInformation (chunk);
        ASSERT_TRUE (folder.getChildFile ("follow.chunk").replaceWithData (chunk.getData(), chunk.getSize()));
    }

    // A plain gate whose step volumes (k + 1) / 16 name the steps; blocks of 512 samples do
    // not divide the loop, so the render must cut them where the transport jumps.
    std::vector<std::string> gate { input.getFullPathName().toStdString(), "-o", path ("looped.wav"), "-q", "--loop", "0:3" };
    // Zero attack, hold, decay and release with full sustain make each step a flat block at its
    // volume, so the output level identifies the step.
    for (const char* setting : { "Attack=0", "Hold=0", "Decay=0", "Sustain=1", "Release=0", "Swing=0" })
        gate.insert (gate.end(), { "--set", setting });
    for (int s = 1; s <= 16; ++s)
    {
        // A StepLength of 0.375 leaves the end of each step silent, so every step shows as a new
        // onset.
        gate.insert (gate.end(), { "--set", juce::String::formatted ("StepLength-%02d-A=0.375", s).toStdString() });
        // StepVolume-s is s / 16, so the 0-based step k plays at (k + 1) / 16, and level * 16 - 1
        // gives k back.
        gate.insert (gate.end(), { "--set", "StepVolume-" + juce::String::formatted ("%02d", s).toStdString() + "-A="
                                                + std::to_string ((s) / 16.0) });
    }

    struct Case { std::vector<std::string> extra; std::vector<int> firstStepOfEachPass; };
    // Without following, 12 steps pass per 3-beat loop while the pattern has 16, so pass k starts
    // at step 12k mod 16: 0, 12, 8 (24 mod 16) and 4 (36 mod 16).
    const Case cases[] = {
        { {}, { 0, 12, 8, 4 } },                                              // the pattern counts on
        { { "--follow-host-position" }, { 0, 0, 0, 0 } },
        { { "--state", path ("follow.chunk") }, { 0, 0, 0, 0 } },             // the option from a saved state
    };
    for (const auto& c : cases)
    {
        auto args = gate;
        args.insert (args.end(), c.extra.begin(), c.extra.end());
        SCOPED_TRACE (c.extra.empty() ? std::string ("not following") : c.extra.front());
        ASSERT_EQ (run (args), RenderExit::ok) << err.str();
        const auto result = read (folder.getChildFile ("looped.wav"));
        // Four passes come back in every case: the render's length follows the input file, not the
        // looping transport.
        ASSERT_EQ (result.samples.getNumSamples(), 4 * pass);
        const float* left = result.samples.getReadPointer (0);

        std::vector<int> firstSteps;
        std::vector<std::vector<int>> startsPerPass;
        for (int k = 0; k < 4; ++k)
        {
            // Sample 100 of a pass lies inside its first step, where level * 16 rounds to that
            // step's index plus one.
            firstSteps.push_back ((int) std::lround (left[k * pass + 100] * 16.0f) - 1);
            std::vector<int> starts;
            bool silent = true;
            for (int i = 0; i < pass; ++i)
            {
                // A sample rising above 1e-4 after silence marks a note start, recorded as an
                // offset within the pass.
                const bool sounding = std::fabs (left[k * pass + i]) > 1.0e-4f;
                if (sounding && silent)
                    starts.push_back (i);
                silent = ! sounding;
            }
            startsPerPass.push_back (starts);
        }
        EXPECT_EQ (firstSteps, c.firstStepOfEachPass);
        // Every pass has its twelve notes on the grid of 6000-sample steps from the loop start.
        for (const auto& starts : startsPerPass)
        {
            // Onset s lies at s * 6000 whether or not the gate follows, because the 72000-sample
            // pass is exactly 12 steps and the jump always lands on a step boundary.
            ASSERT_EQ (starts.size(), 12u);
            for (size_t s = 0; s < starts.size(); ++s)
                EXPECT_EQ (starts[s], (int) s * 6000);
        }
    }

    // At 120 BPM and 48 kHz, 0.00001 beats is 0.24 samples, so a loop of that length is refused.
    EXPECT_EQ (run ({ "-o", path ("x.wav"), "--loop", "0:0.00001" }), RenderExit::usageError);
    EXPECT_NE (err.str().find ("shorter than one sample"), std::string::npos);
}

TEST_F (RenderJobFixture, AMidiFileSwitchesAndRestartsPatternsOnItsBeats)
{
    // Constant 1.0 through pattern A silent and pattern B's ShortSteps; the file, at 100 BPM
    // (28800 samples a beat at 48 kHz), chooses B at beat 1.5 and restarts it at beat 4.25.
    constexpr int beat = 28800, step = beat / 4, length = 6 * beat;
    // At 100 BPM and 48 kHz a beat is 28800 samples and a quarter-beat step 7200; the input runs 6
    // beats, 172800 samples.
    const auto input = folder.getChildFile ("ones.wav");
    {
        juce::AudioBuffer<float> ones (1, length);
        juce::FloatVectorOperations::fill (ones.getWritePointer (0), 1.0f, length);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            new juce::FileOutputStream (input), 48000.0, 1, 32, {}, 0));
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (ones, 0, length));
    }
    {
        juce::MidiMessageSequence track;
        // Tempo meta event at tick 0: 600000 microseconds a quarter, 100 BPM.
        track.addEvent (juce::MidiMessage::tempoMetaEvent (600000), 0);
        track.addEvent (juce::MidiMessage::noteOn (1, 37, (juce::uint8) 100), 720);     // beat 1.5
        track.addEvent (juce::MidiMessage::noteOn (1, 44, (juce::uint8) 100), 2040);    // beat 4.25
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (track);
        juce::FileOutputStream out (folder.getChildFile ("switches.mid"));
        ASSERT_TRUE (midi.writeTo (out, 0));
    }

    // With blocks of 1000 samples, neither switch falls on a block boundary: beat 1.5 is sample
    // 43200 and beat 4.25 is sample 122400.
    std::vector<std::string> args { input.getFullPathName().toStdString(), "-o", path ("switched.wav"), "-q",
                                    "--midi", path ("switches.mid"), "--block-size", "1000" };
    for (const char* setting : { "Attack=0", "Hold=0", "Decay=0", "Sustain=1", "Release=0", "Swing=0" })
        args.insert (args.end(), { "--set", setting });
    for (int s = 1; s <= 16; ++s)
        args.insert (args.end(), { "--set", juce::String::formatted ("StepLength-%02d-A=0.125", s).toStdString() });

    ASSERT_EQ (run (args), RenderExit::ok) << err.str();
    const auto result = read (folder.getChildFile ("switched.wav"));
    ASSERT_EQ (result.samples.getNumSamples(), length);
    const float* out = result.samples.getReadPointer (0);

    std::vector<int> onsets;
    // An onset is a sample above 0.01 whose predecessor is not, or a loud first sample.
    for (int i = 0; i < length; ++i)
        if (std::abs (out[i]) > 0.01f && (i == 0 || std::abs (out[i - 1]) <= 0.01f))
            onsets.push_back (i);
    // The restart at beat 4.25 is sample 4 * 28800 + 7200 = 122400, one step into beat 4.
    const int restart = 4 * beat + step;
    // Eight steps of B over beats 2 and 3, beat 4's first step, then seven steps from the restart,
    // the last at 122400 + 6 * 7200 = 165600; one more would start at 172800, the end of the file.
    const std::vector<int> expected { 2 * beat, 2 * beat + step, 2 * beat + 2 * step, 2 * beat + 3 * step,
                                      3 * beat, 3 * beat + step, 3 * beat + 2 * step, 3 * beat + 3 * step,
                                      4 * beat, restart, restart + step, restart + 2 * step, restart + 3 * step,
                                      restart + 4 * step, restart + 5 * step, restart + 6 * step };
    EXPECT_EQ (onsets, expected) << "the file's tempo, its beats on the transport's, B from beat 2, restarted at 4.25";

    // --tempo places the same beats at 120 BPM; with --switch-timing next-step, B starts on the
    // step the note falls on.
    args.insert (args.end(), { "--tempo", "120", "--switch-timing", "next-step" });
    // The arguments keep the MIDI file and the gate settings and add the tempo and timing; the
    // output is rendered again under the same name.
    ASSERT_EQ (run (args), RenderExit::ok) << err.str();
    const auto faster = read (folder.getChildFile ("switched.wav"));
    const float* f = faster.samples.getReadPointer (0);
    int first = -1;
    for (int i = 0; i < length && first < 0; ++i)
        if (std::abs (f[i]) > 0.01f)
            first = i;
    EXPECT_EQ (first, 6 * 6000) << "beat 1.5 at 120 BPM is step 6's start";
}

TEST_F (RenderJobFixture, KeyModesPlayAMidiFilesNoteOffs)
{
    // Constant 1.0 through pattern A silent and pattern B's ShortSteps at 100 BPM (7200 samples
    // a step); the file holds B from beat 1.5 to beat 3, both on step boundaries. Latch: B plays on.
    // Momentary (at the next step): B from step 7 to step 12, then A. Gate: the audio passes untouched but from
    // beat 1.5 to beat 3, where B plays from its step 1.
    constexpr int beat = 28800, step = beat / 4, length = 5 * beat;
    // Five beats are 144000 samples, 20 steps of 7200, one character each in the strings below.
    const auto input = folder.getChildFile ("ones.wav");
    {
        juce::AudioBuffer<float> ones (1, length);
        juce::FloatVectorOperations::fill (ones.getWritePointer (0), 1.0f, length);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            new juce::FileOutputStream (input), 48000.0, 1, 32, {}, 0));
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (ones, 0, length));
    }
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::tempoMetaEvent (600000), 0);
        track.addEvent (juce::MidiMessage::noteOn (1, 37, (juce::uint8) 100), 720);    // beat 1.5
        track.addEvent (juce::MidiMessage::noteOff (1, 37), 1440);                     // beat 3
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (track);
        juce::FileOutputStream file (folder.getChildFile ("held.mid"));
        ASSERT_TRUE (midi.writeTo (file, 0));
    }

    // Where the output is quiet in the middle of each step (a ShortStep has closed by then).
    auto quietSteps = [&] (const char* mode)
    {
        std::vector<std::string> args { input.getFullPathName().toStdString(), "-o", path ("held.wav"), "-q",
                                        "--midi", path ("held.mid"), "--switch-timing", "next-step", "--key-mode", mode };
        for (const char* setting : { "Attack=0", "Hold=0", "Decay=0", "Sustain=1", "Release=0", "Swing=0" })
            args.insert (args.end(), { "--set", setting });
        for (int s = 1; s <= 16; ++s)
            args.insert (args.end(), { "--set", juce::String::formatted ("StepLength-%02d-A=0.125", s).toStdString() });
        EXPECT_EQ (run (args), RenderExit::ok) << err.str();
        const auto result = read (folder.getChildFile ("held.wav"));
        std::string steps;
        for (int s = 0; s < length / step; ++s)
        {
            // Probed 600 samples into the step and 100 samples before its end, the late probe
            // falling after a short step has closed.
            const float atStart = result.samples.getSample (0, s * step + 600);
            const float late = result.samples.getSample (0, s * step + step - 100);
            // Quiet late and loud early is a B step, quiet throughout is '.', untouched 1.0 is
            // '1', and anything else is '?', which no expected string contains.
            steps += late < 0.01f ? (atStart > 0.5f ? 'B' : '.') : (atStart > 0.99f ? '1' : '?');
        }
        return steps;
    };
    // The note on at beat 1.5 is sample 43200, the start of step 6, so six quiet A steps come
    // before B.
    EXPECT_EQ (quietSteps ("latch"), "......BBBBBBBBBBBBBB");
    // The note off at beat 3, sample 86400, begins step 12, so B covers steps 6 to 11 before A
    // returns.
    EXPECT_EQ (quietSteps ("momentary"), "......BBBBBB........");
    // Gate: B's step 1 begins at beat 1.5 (sample 43200, in step 6), the audio passes again
    // from beat 3 (step 12).
    EXPECT_EQ (quietSteps ("gate"), "111111BBBBBB11111111");
}

TEST_F (RenderJobFixture, AMidiFileThatCannotBeReadIsRefusedAndNothingIsWritten)
{
    ASSERT_TRUE (folder.getChildFile ("notes.mid").replaceWithText ("these are not notes"));
    struct Case { std::vector<std::string> args; int exit; const char* says; };
    // Options are checked before the MIDI file is read: even with the unreadable notes.mid given,
    // a bad timing, channel or key mode is a usage error, not a file error.
    const Case cases[] = {
        { { "--midi", path ("notes.mid") }, RenderExit::fileError, "cannot use MIDI file" },
        { { "--midi", path ("missing.mid") }, RenderExit::fileError, "cannot use MIDI file" },
        { { "--lowest-key", "40" }, RenderExit::usageError, "give one" },
        { { "--midi", path ("notes.mid"), "--switch-timing", "later" }, RenderExit::usageError, "bad switch timing" },
        { { "--midi", path ("notes.mid"), "--midi-channel", "17" }, RenderExit::usageError, "bad MIDI channel" },
        { { "--midi", path ("notes.mid"), "--key-mode", "toggle" }, RenderExit::usageError, "bad key mode" },
        { { "--key-mode", "gate" }, RenderExit::usageError, "give one" },
    };
    for (const auto& c : cases)
    {
        auto args = c.args;
        args.insert (args.end(), { "-o", path ("never.wav"), "-q" });
        EXPECT_EQ (run (args), c.exit) << c.says;
        EXPECT_NE (err.str().find (c.says), std::string::npos) << err.str();
        // No case, whether a usage or a file error, creates the output.
        EXPECT_FALSE (folder.getChildFile ("never.wav").exists()) << c.says;
    }
}

TEST_F (RenderJobFixture, NoFileTheRenderReadsIsOverwrittenUnderAnyName)
{
    const auto input = writeSine ("in.wav", 1, 48000.0, 100);
    // 500000 microseconds a quarter, 120 BPM.
    const auto midi = writeMidi ("song.mid", 500000);
    {
        KorvaneAudioProcessor saved { thisPlugin::setup() };
        juce::MemoryBlock chunk;
        saved.getStateInformation (chunk);
        ASSERT_TRUE (folder.getChildFile ("saved.chunk").replaceWithData (chunk.getData(), chunk.getSize()));
    }
    // link.mid is a symbolic link, while hard.mid and hard.wav are hard links, second names for
    // the same files, so a refusal cannot rest on comparing path spellings alone; sub exists so
    // that sub/.. names the folder itself.
    ASSERT_TRUE (midi.createSymbolicLink (folder.getChildFile ("link.mid"), true));
    ASSERT_EQ (::link (midi.getFullPathName().toRawUTF8(), path ("hard.mid").c_str()), 0);
    ASSERT_EQ (::link (input.getFullPathName().toRawUTF8(), path ("hard.wav").c_str()), 0);
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    // The bytes of every file under the folder, recursively, keyed by path, so a write under any
    // name, including through a link, shows up.
    const auto contents = [this]
    {
        std::map<juce::String, juce::MemoryBlock> files;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, true))
            f.loadFileAsData (files[f.getFullPathName()]);
        return files;
    };
    const auto before = contents();

    const std::string in = input.getFullPathName().toStdString();
    struct Case { std::vector<std::string> args; const char* message; };
    // The message names the file the output would replace: the MIDI file in the fifth case, though
    // an audio input is given too, and the input in the last, though a state and a MIDI file are
    // given as well.
    const Case cases[] = {
        { { "--midi", path ("song.mid"), "-o", path ("song.mid") }, "refusing to overwrite the MIDI file" },
        { { "--midi", path ("song.mid"), "-o", path ("link.mid") }, "refusing to overwrite the MIDI file" },
        { { "--midi", path ("song.mid"), "-o", path ("hard.mid") }, "refusing to overwrite the MIDI file" },
        { { "--midi", path ("link.mid"), "-o", path ("sub/../song.mid") }, "refusing to overwrite the MIDI file" },
        { { in, "--midi", path ("song.mid"), "-o", path ("song.mid") }, "refusing to overwrite the MIDI file" },
        { { "--state", path ("saved.chunk"), "-o", path ("saved.chunk") }, "refusing to overwrite the state file" },
        { { "--state", path ("saved.chunk"), "-o", path ("sub/../saved.chunk") }, "refusing to overwrite the state file" },
        { { in, "-o", path ("hard.wav") }, "refusing to overwrite the input file" },
        { { in, "--state", path ("saved.chunk"), "--midi", path ("song.mid"), "-o", in }, "refusing to overwrite the input file" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (run (c.args), RenderExit::usageError) << c.message;
        EXPECT_NE (err.str().find (c.message), std::string::npos) << err.str();
        // Every refusal also tells the user how to go on.
        EXPECT_NE (err.str().find ("choose another --output"), std::string::npos) << err.str();
    }
    EXPECT_TRUE (contents() == before) << "every file is as it was";
}

TEST_F (RenderJobFixture, OnlyRegularFilesAreReadAndPipesDevicesAndFoldersAreRefusedAtOnce)
{
    const auto pipe = folder.getChildFile ("pipe.mid");
    // A named pipe: opening it for reading waits for a writer, so the job must refuse it by its
    // type without reading.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    // One byte over 16 MB, for the size limits on MIDI and state files.
    writeLarge ("large.mid");
    writeLarge ("large.chunk");
    const std::string pipePath = pipe.getFullPathName().toStdString(), dir = folder.getFullPathName().toStdString();

    struct Case { std::vector<std::string> args; const char* message; };
    // The pipe appears twice for both --midi and --state, so that the prefix naming the file and
    // the reason after it are both checked.
    const Case cases[] = {
        { { "--midi", pipePath }, "cannot use MIDI file '" },
        { { "--midi", pipePath }, "': it is a named pipe, not a file" },
        { { "--state", pipePath }, "cannot read state file '" },
        { { "--state", pipePath }, "': it is a named pipe, not a file" },
        { { pipePath }, "it is a named pipe, not a file" },
        { { "--midi", "/dev/zero" }, "cannot use MIDI file '/dev/zero': it is a device, not a file" },
        { { "--state", "/dev/zero" }, "cannot read state file '/dev/zero': it is a device, not a file" },
        { { "/dev/zero" }, "cannot read '/dev/zero': it is a device, not a file" },
        { { "--midi", dir }, "': it is a folder" },
        { { "--state", dir }, "': it is a folder" },
        { { "--midi", path ("missing.mid") }, "': there is no such file" },
        { { "--state", path ("missing.chunk") }, "': there is no such file" },
        { { "--midi", path ("large.mid") }, "': it is larger than a MIDI file can be (16 MB)" },
        { { "--state", path ("large.chunk") }, "': it is larger than a state file can be (16 MB)" },
    };
    // Every case is a file error and none creates the output; /dev/zero never runs out of bytes,
    // so it has to be refused by its type as well.
    for (const auto& c : cases)
    {
        auto args = c.args;
        args.insert (args.end(), { "-o", path ("never.wav"), "-q" });
        EXPECT_EQ (run (args), RenderExit::fileError) << c.message;
        EXPECT_NE (err.str().find (c.message), std::string::npos) << err.str();
        EXPECT_FALSE (folder.getChildFile ("never.wav").exists());
    }
}

TEST_F (RenderJobFixture, TheDemoIsFourBarsAtTheMidiFilesTempoAndATempoKorvaneDoesNotPlayIsRefused)
{
    // 600000 microseconds a quarter is 100 BPM and 6000000 is 10 BPM, below the range; the lenient
    // file is 120 BPM.
    writeMidi ("100.mid", 600000);
    writeMidi ("10.mid", 6000000);
    writeMidi ("lenient.mid", 500000, true);
    struct Case { std::vector<std::string> args; int exit; int samples; const char* says; };
    // Sample counts are 16 beats at 48 kHz: 28800 a beat at 100 BPM, 19200 at 150, 24000 at 120
    // and 144000 at 20, the lowest tempo accepted.
    const Case cases[] = {
        { { "--midi", path ("100.mid") }, RenderExit::ok, 16 * 28800, "" },                 // 16 beats at 100 BPM, 48 kHz
        { { "--midi", path ("100.mid"), "--tempo", "150" }, RenderExit::ok, 16 * 19200, "" },
        { { "--midi", path ("10.mid") }, RenderExit::fileError, 0,
          "its tempo of 10.00 BPM is outside the 20 to 300 BPM Korvane plays at; give one with --tempo" },
        { { "--midi", path ("10.mid"), "--tempo", "120" }, RenderExit::ok, 16 * 24000, "" },
        { { "--tempo", "20" }, RenderExit::ok, 16 * 144000, "" },
        { { "--tempo", "1e-12" }, RenderExit::usageError, 0, "give beats per minute from 20 to 300" },
        { { "--tempo", "0.001" }, RenderExit::usageError, 0, "give beats per minute from 20 to 300" },
        { { "--midi", path ("lenient.mid") }, RenderExit::ok, 16 * 24000,
          "korvane-render: warning: MIDI file '" },
    };
    for (const auto& c : cases)
    {
        const auto output = folder.getChildFile ("demo.wav");
        // Deleted first, so the exists check and the length read see only this run's output.
        output.deleteFile();
        auto args = c.args;
        args.insert (args.end(), { "-o", output.getFullPathName().toStdString(), "-q" });
        EXPECT_EQ (run (args), c.exit) << err.str();
        EXPECT_NE (err.str().find (c.says), std::string::npos) << err.str();
        if (c.exit == RenderExit::ok)
        {
            // The first and last arguments identify the failing case in the message.
            EXPECT_EQ (read (output).samples.getNumSamples(), c.samples) << c.args.front() << " " << c.args.back();
        }
        else
        {
            EXPECT_FALSE (output.exists());
        }
    }
    // Run alone so that err holds just the warning, checked whole: one line that names the file,
    // the track and the byte.
    ASSERT_EQ (run ({ "--midi", path ("lenient.mid"), "-o", path ("demo.wav"), "-q" }), RenderExit::ok);
    EXPECT_EQ (err.str(), "korvane-render: warning: MIDI file '" + path ("lenient.mid")
                              + "': track 1 repeats a channel message after a meta or system exclusive event (byte 40), which the "
                                "standard does not allow; it is read as 0x90 again\n");
}
