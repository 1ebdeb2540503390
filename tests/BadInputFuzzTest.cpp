// Seeded mutation tests: thousands of damaged state chunks, preset files and MIDI files, the
// same ones on every run. Whatever the damage, the plug-in must not crash, must keep every
// parameter a finite number within 0..1, and a refused input must change nothing; a MIDI file
// is read as the standard says or refused, or read leniently with a warning, and the renderer
// never overwrites it.
#include "entry/ThisPlugin.h"
#include "audiofile/MidiFileReader.h"
#include "render/RenderJob.h"
#include "MidiFileBytes.h"
#include "PresetTestSupport.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <sstream>

using namespace korvane;
using namespace korvane::testing;

namespace
{
    // One random damage of a byte string: flipped bits, overwritten, inserted or removed
    // bytes, a truncation, a repeated stretch, or a number replaced by a hostile one.
    juce::MemoryBlock mutate (const juce::MemoryBlock& original, juce::Random& random)
    {
        juce::MemoryBlock m (original);
        const int rounds = 1 + random.nextInt (4);
        for (int r = 0; r < rounds && m.getSize() > 0; ++r)
        {
            auto* bytes = static_cast<char*> (m.getData());
            const int size = (int) m.getSize();
            const int at = random.nextInt (size);
            switch (random.nextInt (7))
            {
                case 0: bytes[at] = (char) (bytes[at] ^ (1 << random.nextInt (8))); break;
                case 1: bytes[at] = (char) random.nextInt (256); break;
                case 2: m.insert ("\0<>\"=/&*", (size_t) (1 + random.nextInt (8)), (size_t) at); break;
                case 3: m.removeSection ((size_t) at, (size_t) juce::jmin (size - at, 1 + random.nextInt (64))); break;
                case 4: m.setSize ((size_t) at); break;
                case 5:
                {
                    const int length = juce::jmin (size - at, 1 + random.nextInt (200));
                    juce::MemoryBlock stretch (bytes + at, (size_t) length);
                    m.insert (stretch.getData(), stretch.getSize(), (size_t) at);
                    break;
                }
                default:
                {
                    static const char* const hostile[] = { "nan", "-inf", "1e999", "-1e999", "99999999999999999999", "-7", "0x10", "" };
                    const auto* word = hostile[random.nextInt (8)];
                    // Replace the digits following the position with the hostile word.
                    int end = at;
                    while (end < size && (juce::CharacterFunctions::isDigit (bytes[end]) || bytes[end] == '.'))
                        ++end;
                    m.removeSection ((size_t) at, (size_t) (end - at));
                    m.insert (word, strlen (word), (size_t) at);
                    break;
                }
            }
        }
        return m;
    }

    void expectSaneParameters (KorvaneAudioProcessor& p, int iteration)
    {
        for (int i = 0; i < 300; ++i)
        {
            const float v = p.getParameterList().getParameter (i);
            ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << "parameter " << i << " after input " << iteration;
        }
        ASSERT_TRUE (p.getSelectedPattern() >= 0 && p.getSelectedPattern() < 8);
        ASSERT_TRUE (p.getSelectedPatternLengthBeats() == 1 || p.getSelectedPatternLengthBeats() == 2
                     || p.getSelectedPatternLengthBeats() == 4);
        ASSERT_GE (p.getEditorCurrentHeight(), 1);
    }

    using BadInputFuzz = UserPresetFolderTest;
}

TEST_F (BadInputFuzz, DamagedStateChunksNeverCrashOrLeaveInsaneValues)
{
    KorvaneAudioProcessor source { thisPlugin::setup() };
    source.loadFactoryPreset (26);
    juce::MemoryBlock good;
    source.getStateInformation (good);

    KorvaneAudioProcessor p { thisPlugin::setup() };
    juce::Random random (20261213);
    int refused = 0;
    for (int n = 0; n < 3000; ++n)
    {
        const auto damaged = mutate (good, random);
        juce::MemoryBlock before;
        p.getStateInformation (before);

        p.setStateInformation (damaged.getData(), (int) damaged.getSize());
        expectSaneParameters (p, n);
        if (HasFatalFailure())
            return;

        juce::MemoryBlock after;
        p.getStateInformation (after);
        refused += after == before ? 1 : 0;
        p.getCurrentPresetName();
        if (n % 100 == 0)
            p.clearUndoHistory(); // restores add to one open transaction; keep it small
    }
    // The mix must hold both kinds: refused chunks and chunks that still restore.
    EXPECT_GT (refused, 100);
    EXPECT_LT (refused, 2900);

    // And the plug-in still restores a good chunk.
    p.setStateInformation (good.getData(), (int) good.getSize());
    EXPECT_EQ (valueOf (p, "Mix"), 0.35f);
}

TEST_F (BadInputFuzz, DamagedPresetFilesNeverCrashOrLeaveInsaneValues)
{
    KorvaneAudioProcessor source { thisPlugin::setup() };
    source.loadFactoryPreset (25);
    ASSERT_TRUE (source.saveUserPreset ("Seed"));
    juce::MemoryBlock compressed;
    fileFor ("Seed").loadFileAsData (compressed);

    // The same preset with a plain body, so the mutations also reach the XML text itself.
    const auto plainText = UserPresetFiles::createPresetDocument (UserPresetFiles::readPresetFile (fileFor ("Seed")));
    const auto plain = plainPresetFile (plainText);

    KorvaneAudioProcessor p { thisPlugin::setup() };
    juce::Random random (4242);
    const auto target = fileFor ("Fuzz");
    for (int n = 0; n < 1500; ++n)
    {
        writeBytes (target, mutate (n % 2 == 0 ? plain : compressed, random));
        const bool listed = p.getUserPresetNames().contains ("Fuzz");
        const auto nameBefore = p.getCurrentPresetName();
        p.loadUserPreset ("Fuzz");
        expectSaneParameters (p, n);
        if (HasFatalFailure())
            return;
        if (! listed)
        {
            EXPECT_EQ (p.getCurrentPresetName(), nameBefore) << "an unreadable file changes nothing";
        }
        if (n % 100 == 0)
            p.undo();
    }
}

TEST_F (BadInputFuzz, AZlibBodyThatInflatesTooFarIsRefused)
{
    juce::MemoryOutputStream out;
    out << UserPresetFiles::headerMagic << "c";
    out.writeByte (0);
    {
        juce::GZIPCompressorOutputStream zipped (out, 9);
        zipped << "<Q7AudioPreset PresetName=\"Bomb\" Padding=\"";
        const juce::String spaces = juce::String::repeatedString (" ", 1 << 20);
        for (int i = 0; i < 64; ++i)
            zipped << spaces;  // 64 MB of text in well under 1 MB of file
        zipped << "\"/>";
        zipped.writeByte (0);
    }
    ASSERT_LT (out.getDataSize(), 1024u * 1024u);
    writeBytes (fileFor ("Bomb"), out.getMemoryBlock());

    KorvaneAudioProcessor p { thisPlugin::setup() };
    EXPECT_FALSE (UserPresetFiles::isPresetFile (fileFor ("Bomb")));
    EXPECT_TRUE (p.getUserPresetNames().isEmpty());
    p.loadUserPreset ("Bomb");
    EXPECT_EQ (p.getCurrentPresetName(), "Default");
}

TEST_F (BadInputFuzz, HostileValuesInAPresetFileAreMissingOrClamped)
{
    writeBytes (fileFor ("Hostile"), compressedPresetFile ("<Q7AudioPreset PresetName=\"Hostile\" PresetID=\"99999999999999999999\">"
                                                           "<Parameter ParameterName=\"Mix\" Value=\"nan\"/>"
                                                           "<Parameter ParameterName=\"Swing\" Value=\"1e999\"/>"
                                                           "<Parameter ParameterName=\"Attack\" Value=\"4\"/>"
                                                           "<Parameter ParameterName=\"Sustain\" Value=\"-4\"/>"
                                                           "<Parameter ParameterName=\"Hold\" Value=\"0.5\"/>"
                                                           "<Parameter ParameterName=\"Hold\" Value=\"0.9\"/>"
                                                           "</Q7AudioPreset>"));
    KorvaneAudioProcessor p { thisPlugin::setup() };
    p.loadUserPreset ("Hostile");
    EXPECT_EQ (valueOf (p, "Mix"), 1.0f);
    EXPECT_EQ (valueOf (p, "Swing"), 0.15f);
    EXPECT_EQ (valueOf (p, "Attack"), 1.0f);
    EXPECT_EQ (valueOf (p, "Sustain"), 0.0f);
    EXPECT_EQ (valueOf (p, "Hold"), 0.5f) << "the first of two children counts";

    p.undo();
    p.redo();
    p.nextPreset();  // the huge "PresetID" must not break navigation
    EXPECT_TRUE (p.isCurrentPresetFactory());
}

namespace
{
    // An event of a track as the standard reads it: a channel message, or (size 0) any other.
    struct StrictEvent
    {
        std::uint64_t tick = 0;
        std::uint8_t bytes[3] {};
        int size = 0;
        bool operator== (const StrictEvent& o) const
        {
            return tick == o.tick && size == o.size && std::equal (bytes, bytes + size, o.bytes);
        }
    };

    struct StrictFile
    {
        int division = 0;
        std::vector<std::vector<StrictEvent>> tracks;
    };

    // The standard, read strictly and written for this test alone: every rule the file breaks
    // refuses it. Chunks of other types and a longer header are skipped, as the standard asks;
    // meta events are skipped by their length, except tempo (three bytes, not zero), which is
    // used; fewer than eight bytes after the last chunk are no chunk and are left alone.
    std::optional<StrictFile> readStrictly (const juce::MemoryBlock& block)
    {
        const auto* d = static_cast<const std::uint8_t*> (block.getData());
        const size_t n = block.getSize();
        const auto be = [d] (size_t at, int bytes) { std::uint32_t v = 0; for (int i = 0; i < bytes; ++i) v = (v << 8) | d[at + (size_t) i]; return v; };
        if (n < 14 || std::memcmp (d, "MThd", 4) != 0 || be (4, 4) < 6 || be (4, 4) > n - 8)
            return std::nullopt;
        const auto format = be (8, 2), count = be (10, 2), division = be (12, 2);
        if (format > 1 || count == 0 || (format == 0 && count != 1) || division == 0 || (division & 0x8000) != 0)
            return std::nullopt;

        StrictFile file;
        file.division = (int) division;
        for (size_t at = 8 + be (4, 4); n - at >= 8;)
        {
            const auto length = be (at + 4, 4);
            if (length > n - at - 8)
                return std::nullopt;
            if (std::memcmp (d + at, "MTrk", 4) == 0)
            {
                const size_t end = at + 8 + length;
                size_t p = at + 8;
                const auto number = [&] (std::uint32_t& v)
                {
                    v = 0;
                    for (int i = 0; i < 4 && p < end; ++i)
                    {
                        v = (v << 7) | (d[p] & 0x7f);
                        if ((d[p++] & 0x80) == 0)
                            return true;
                    }
                    return false;
                };
                std::vector<StrictEvent> track;
                std::uint64_t tick = 0;
                int running = 0;
                bool ended = false;
                while (p < end)
                {
                    std::uint32_t delta = 0, size = 0;
                    if (ended || ! number (delta) || p >= end)
                        return std::nullopt;
                    tick += delta;
                    StrictEvent e;
                    e.tick = tick;
                    const int b = d[p];
                    if (b == 0xff)
                    {
                        if (++p >= end || d[p] >= 0x80)
                            return std::nullopt;
                        const int type = d[p++];
                        if (! number (size) || size > end - p)
                            return std::nullopt;
                        if (type == 0x51 && (size != 3 || be (p, 3) == 0))
                            return std::nullopt;
                        ended = type == 0x2f;
                        p += size;
                        running = 0;
                    }
                    else if (b == 0xf0 || b == 0xf7)
                    {
                        ++p;
                        if (! number (size) || size > end - p)
                            return std::nullopt;
                        p += size;
                        running = 0;
                    }
                    else if (b > 0xf0)
                    {
                        return std::nullopt;
                    }
                    else
                    {
                        if (b >= 0x80)
                            running = d[p++];
                        if (running == 0)
                            return std::nullopt;
                        const int dataBytes = (running & 0xe0) == 0xc0 ? 1 : 2;
                        if (p + (size_t) dataBytes > end)
                            return std::nullopt;
                        e.bytes[0] = (std::uint8_t) running;
                        for (int i = 0; i < dataBytes; ++i)
                            if ((e.bytes[i + 1] = d[p++]) >= 0x80)
                                return std::nullopt;
                        e.size = dataBytes + 1;
                    }
                    track.push_back (e);
                }
                if (! ended)
                    return std::nullopt;
                file.tracks.push_back (track);
            }
            at += 8 + length;
        }
        if (file.tracks.size() != count)
            return std::nullopt;
        return file;
    }

    // The strict reading written out plainly: every channel message with its status byte, an
    // empty text event where any other event stood, an end marker; no sysex, no running status.
    juce::MemoryBlock cleanCopy (const StrictFile& file)
    {
        using namespace korvane::testing;
        Bytes b = midiHeader (1, (int) file.tracks.size(), file.division);
        for (const auto& track : file.tracks)
        {
            TrackBytes t;
            std::uint64_t last = 0;
            for (const auto& e : track)
            {
                t.body << variableLength ((std::uint32_t) (e.tick - last));
                last = e.tick;
                if (e.size == 0)
                    t.body << Bytes { 0xff, 0x01, 0x00 };
                else
                    t.body.insert (t.body.end(), e.bytes, e.bytes + e.size);
            }
            t.end();
            b << t.chunk();
        }
        return toBlock (b);
    }

    // The channel messages of a reading, in the order the renderer plays them.
    std::vector<StrictEvent> channelMessages (const MidiFileContents& contents, int division)
    {
        std::vector<StrictEvent> events;
        for (const auto& e : contents.events)
        {
            StrictEvent s;
            s.tick = (std::uint64_t) std::llround (e.quarterNotes * division);
            s.size = e.size;
            std::copy (e.bytes.begin(), e.bytes.begin() + e.size, s.bytes);
            events.push_back (s);
        }
        return events;
    }

    // Eight valid files of the kinds sequencers write.
    std::vector<juce::MemoryBlock> midiSeeds()
    {
        using namespace korvane::testing;
        std::vector<juce::MemoryBlock> seeds;
        const auto file = [&seeds] (Bytes header, std::initializer_list<Bytes> tracks)
        {
            for (const auto& t : tracks)
                header << t;
            seeds.push_back (toBlock (header));
        };

        // Format 0 at 96 ppq: pattern keys with running status and a tempo.
        TrackBytes keys;
        keys.at (0, { 0xff, 0x51, 0x03, 0x09, 0x27, 0xc0 }).at (0, { 0x90, 36, 100 }).at (48, { 36, 0 }).at (48, { 38, 90 })
            .at (24, { 38, 0 }).at (24, { 37, 80 }).at (96, { 37, 0 }).end();
        file (midiHeader (0, 1, 96), { keys.chunk() });

        // Format 1 at 960 ppq: a tempo track with changes and a time signature, a track of notes.
        TrackBytes tempo, notes;
        tempo.at (0, { 0xff, 0x58, 0x04, 4, 2, 24, 8 }).at (0, { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 })
             .at (1920, { 0xff, 0x51, 0x03, 0x05, 0x16, 0x15 }).at (1920, { 0xff, 0x51, 0x03, 0x0f, 0x42, 0x40 }).end();
        notes.at (0, { 0xff, 0x03, 0x04, 'G', 'a', 't', 'e' }).at (0, { 0x91, 40, 100 }).at (480, { 0x81, 40, 0 })
             .at (480, { 0x91, 44, 100 }).at (960, { 44, 0 }).at (0, { 0xc1, 3 }).end (960);
        file (midiHeader (1, 2, 960), { tempo.chunk(), notes.chunk() });

        // System exclusive in every form: whole, in packets, escapes, empty.
        TrackBytes sysex;
        sysex.at (0, { 0xf0, 0x05, 0x7e, 0x7f, 0x09, 0x01, 0xf7 }).at (0, { 0x90, 36, 100 })
             .at (10, { 0xf0, 0x03, 0x43, 0x12, 0x00 }).at (10, { 0xf7, 0x02, 0x01, 0x02 }).at (10, { 0xf7, 0x02, 0x03, 0xf7 })
             .at (10, { 0xf7, 0x03, 0xf2, 0x10, 0x00 }).at (0, { 0xf0, 0x00 }).at (0, { 0xf7, 0x00 })
             .at (30, { 0x90, 39, 100 }).at (40, { 0x80, 39, 0 }).end();
        file (midiHeader (0, 1, 120), { sysex.chunk() });

        // Meta events of many kinds between the notes.
        TrackBytes meta;
        meta.at (0, { 0xff, 0x00, 0x02, 0x00, 0x01 }).at (0, { 0xff, 0x01, 0x05, 'i', 'n', 't', 'r', 'o' })
            .at (0, { 0xff, 0x59, 0x02, 0x01, 0x00 }).at (0, { 0x92, 37, 64 }).at (30, { 0xff, 0x06, 0x01, 'A' })
            .at (30, { 0x82, 37, 64 }).at (0, { 0xff, 0x7f, 0x04, 0x00, 0x00, 0x41, 0x01 }).at (0, { 0xff, 0x20, 0x01, 0x02 })
            .at (60, { 0x92, 41, 64 }).at (60, { 41, 0 }).end();
        file (midiHeader (0, 1, 96), { meta.chunk() });

        // Two-byte messages (program change, channel pressure) and pitch bend with running status.
        TrackBytes programs;
        programs.at (0, { 0xc0, 1 }).at (48, { 2 }).at (48, { 0xd0, 100 }).at (10, { 90 }).at (10, { 0xe0, 0x00, 0x40 })
                .at (10, { 0x10, 0x40 }).at (10, { 0xc0, 5 }).at (96, { 0xb0, 7, 100 }).at (0, { 10, 64 }).end();
        file (midiHeader (0, 1, 96), { programs.chunk() });

        // Five tracks, one per pattern key.
        std::vector<Bytes> five;
        for (int k = 0; k < 5; ++k)
        {
            TrackBytes t;
            t.at ((std::uint32_t) (k * 48), { 0x90 + k, 36 + k, 100 }).at (24, { 0x80 + k, 36 + k, 0 }).end();
            five.push_back (t.chunk());
        }
        Bytes fiveTracks = midiHeader (1, 5, 96);
        for (const auto& t : five)
            fiveTracks << t;
        seeds.push_back (toBlock (fiveTracks));

        // 10,000 events by running status.
        TrackBytes many;
        many.at (0, { 0x90, 36, 100 });
        for (int i = 1; i < 10000; ++i)
            many.at (i % 7 == 0 ? 0u : 12u, { 36 + i % 9, (i % 2) * 100 });
        many.end();
        file (midiHeader (0, 1, 480), { many.chunk() });

        // A longer header and chunks of other types around the tracks.
        TrackBytes a, b;
        a.at (0, { 0x90, 40, 100 }).at (96, { 0x80, 40, 0 }).end();
        b.at (48, { 0x90, 42, 100 }).at (96, { 0x80, 42, 0 }).end();
        file (midiHeader (1, 2, 96, 4), { chunk ("XFIH", { 1, 2, 3 }), a.chunk(), chunk ("XFKM", {}), b.chunk() });
        return seeds;
    }
}

namespace
{
    // The n-th damaged file: every other one has a single byte changed, which often leaves a file
    // the standard still reads (with other notes, lengths or events); the rest as mutate damages.
    juce::MemoryBlock damageMidi (const std::vector<juce::MemoryBlock>& seeds, int n, juce::Random& random)
    {
        const auto& seed = seeds[(size_t) n % seeds.size()];
        if (n % 2 == 0)
            return mutate (seed, random);
        auto damaged = seed;
        static_cast<std::uint8_t*> (damaged.getData())[random.nextInt ((int) damaged.getSize())] = (std::uint8_t) random.nextInt (256);
        return damaged;
    }
}

TEST (MidiFileFuzz, DamagedMidiFilesAreReadAsTheStandardSaysOrRefusedOrReadWithAWarning)
{
    const auto seeds = midiSeeds();
    for (const auto& seed : seeds)
        ASSERT_TRUE (readStrictly (seed).has_value());

    juce::Random random (20261215);
    int strict = 0, lenient = 0, refused = 0;
    double slowest = 0.0;
    for (int n = 0; n < 1500; ++n)
    {
        const auto damaged = damageMidi (seeds, n, random);
        juce::String problem;
        const auto started = std::chrono::steady_clock::now();
        const auto read = readMidiFile (damaged.getData(), damaged.getSize(), problem);
        slowest = std::max (slowest, std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count());
        const auto standard = readStrictly (damaged);
        if (standard.has_value())
        {
            ++strict;
            // What the standard reads, read alike, and so is a clean copy of it.
            ASSERT_TRUE (read.has_value()) << "input " << n << ": " << problem;
            EXPECT_TRUE (read->warnings.isEmpty()) << "input " << n << ": " << read->warnings.joinIntoString ("; ");
            const auto copy = cleanCopy (*standard);
            juce::String copyProblem;
            const auto fromCopy = readMidiFile (copy.getData(), copy.getSize(), copyProblem);
            ASSERT_TRUE (fromCopy.has_value()) << copyProblem;
            EXPECT_TRUE (channelMessages (*read, standard->division) == channelMessages (*fromCopy, standard->division)) << "input " << n;
            std::size_t channelCount = 0;
            for (const auto& track : standard->tracks)
                for (const auto& e : track)
                    channelCount += e.size > 0 ? 1 : 0;
            EXPECT_EQ (read->events.size(), channelCount) << "input " << n;
        }
        else if (read.has_value())
        {
            ++lenient;
            EXPECT_FALSE (read->warnings.isEmpty()) << "input " << n << ": the standard refuses it, and it was read without a word";
        }
        else
        {
            ++refused;
            EXPECT_TRUE (problem.isNotEmpty());
        }
        if (HasFailure())
            return;
    }
    EXPECT_LT (slowest, 2.0) << "a file of at most a few hundred kilobytes is read at once";
    // The mutations reach all three outcomes.
    EXPECT_GT (strict, 40);
    EXPECT_GT (lenient, 10);
    EXPECT_GT (refused, 300);
    std::cout << "MIDI files read as the standard says: " << strict << ", read with a warning: " << lenient
              << ", refused: " << refused << "\n";
}

TEST (MidiFileFuzz, TheRendererNeverOverwritesADamagedMidiFileAndRendersItAsItsCleanCopy)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("korvane-midi-fuzz", "");
    ASSERT_TRUE (folder.createDirectory());
    // A second of constant 1.0 at 8 kHz: short renders in which the pattern keys are heard.
    const auto input = folder.getChildFile ("ones.wav");
    {
        juce::AudioBuffer<float> ones (1, 8000);
        juce::FloatVectorOperations::fill (ones.getWritePointer (0), 1.0f, 8000);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            new juce::FileOutputStream (input), 8000.0, 1, 32, {}, 0));
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (ones, 0, 8000));
    }
    const auto render = [&] (const juce::File& midi, const juce::File& output, std::string& errors)
    {
        std::ostringstream out, err;
        const int code = runRenderJob ({ input.getFullPathName().toStdString(), "--midi", midi.getFullPathName().toStdString(),
                                         "-o", output.getFullPathName().toStdString(), "-q", "--seed", "7", "--tempo", "120" },
                                       out, err, { thisPlugin::identity() });
        errors = err.str();
        return code;
    };

    const auto seeds = midiSeeds();
    juce::Random random (4711);
    int rendered = 0, renderedWithAWarning = 0;
    for (int n = 0; n < 160; ++n)
    {
        const auto damaged = damageMidi (seeds, n, random);
        const auto midi = folder.getChildFile ("damaged.mid");
        ASSERT_TRUE (midi.replaceWithData (damaged.getData(), damaged.getSize()) && midi.create());   // (an empty one too)
        std::string errors;

        // Named as the output too: refused, whether the file is read or not, and left as it was.
        const auto unchanged = [&midi, &damaged]
        {
            juce::MemoryBlock now;
            return midi.loadFileAsData (now) && now == damaged;
        };
        EXPECT_NE (render (midi, midi, errors), 0) << "input " << n;
        ASSERT_TRUE (unchanged()) << "input " << n << ": the MIDI file was overwritten";

        const auto output = folder.getChildFile ("damaged.wav");
        output.deleteFile();
        const int code = render (midi, output, errors);
        ASSERT_TRUE (code == 0 || code == 1) << "input " << n << ": " << errors;
        ASSERT_TRUE (unchanged()) << "input " << n;
        if (code != 0)
        {
            EXPECT_FALSE (output.exists());
            continue;
        }
        ++rendered;
        if (const auto standard = readStrictly (damaged))
        {
            // The same audio, to the bit, as the clean copy's render.
            const auto copy = folder.getChildFile ("clean.mid"), copyOutput = folder.getChildFile ("clean.wav");
            const auto bytes = cleanCopy (*standard);
            ASSERT_TRUE (copy.replaceWithData (bytes.getData(), bytes.getSize()));
            std::string copyErrors;
            ASSERT_EQ (render (copy, copyOutput, copyErrors), 0) << copyErrors;
            juce::MemoryBlock a, b;
            output.loadFileAsData (a);
            copyOutput.loadFileAsData (b);
            EXPECT_TRUE (a == b) << "input " << n << ": renders differently from its clean copy";
            EXPECT_EQ (errors, "") << "input " << n;
        }
        else
        {
            ++renderedWithAWarning;
            EXPECT_NE (errors.find ("korvane-render: warning: MIDI file"), std::string::npos) << "input " << n << ": " << errors;
        }
    }
    EXPECT_GT (rendered, 25);
    EXPECT_GT (renderedWithAWarning, 0);
    folder.deleteRecursively();
}
