// Standard MIDI Files as the renderer reads them: channel messages placed in quarter notes and,
// through the file's tempo map, in seconds; every damaged or unsupported file refused with a
// reason and nothing read.
#include "audiofile/MidiFileReader.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>

using namespace korvane;

namespace
{
constexpr int ticksPerQuarter = 480;

// A file written by a sequencer: a tempo track (100 BPM, then 150 from bar 3) and a track of
// notes and a program change, at the given format.
juce::MemoryBlock sequencerFile (int format)
{
    juce::MidiMessageSequence tempo, notes;
    tempo.addEvent (juce::MidiMessage::tempoMetaEvent (600000), 0);            // 100 BPM
    tempo.addEvent (juce::MidiMessage::tempoMetaEvent (400000), 8 * ticksPerQuarter); // 150 BPM
    notes.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
    notes.addEvent (juce::MidiMessage::noteOff (1, 36), ticksPerQuarter / 2);
    notes.addEvent (juce::MidiMessage::noteOn (2, 38, (juce::uint8) 90), 4 * ticksPerQuarter);
    notes.addEvent (juce::MidiMessage::programChange (1, 5), 10 * ticksPerQuarter);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarter);
    if (format == 0)
    {
        tempo.addSequence (notes, 0);
        tempo.updateMatchedPairs();
        midi.addTrack (tempo);
    }
    else
    {
        midi.addTrack (tempo);
        midi.addTrack (notes);
    }
    juce::MemoryOutputStream out;
    midi.writeTo (out, format);
    return out.getMemoryBlock();
}

std::optional<MidiFileContents> read (const juce::MemoryBlock& bytes, juce::String& problem)
{
    return readMidiFile (bytes.getData(), bytes.getSize(), problem);
}
} // namespace

TEST (MidiFileReader, PlacesChannelMessagesInQuarterNotesAndThroughTheTempoMapInSeconds)
{
    for (const int format : { 0, 1 })
    {
        SCOPED_TRACE (format);
        juce::String problem;
        const auto contents = read (sequencerFile (format), problem);
        ASSERT_TRUE (contents.has_value()) << problem;
        EXPECT_DOUBLE_EQ (contents->firstTempo, 100.0);
        ASSERT_EQ (contents->events.size(), 4u) << "tempo and other meta events are left out";

        struct Expected { double quarterNotes, seconds; std::uint8_t status, data1; };
        const Expected expected[] = {
            { 0.0, 0.0, 0x90, 36 },
            { 0.5, 0.3, 0x80, 36 },
            { 4.0, 2.4, 0x91, 38 },
            { 10.0, 8 * 0.6 + 2 * 0.4, 0xc0, 5 },   // two quarters at 150 BPM after eight at 100
        };
        for (size_t i = 0; i < 4; ++i)
        {
            const auto& e = contents->events[i];
            EXPECT_DOUBLE_EQ (e.quarterNotes, expected[i].quarterNotes) << i;
            EXPECT_NEAR (e.seconds, expected[i].seconds, 1.0e-9) << i;
            EXPECT_EQ (e.bytes[0], expected[i].status) << i;
            EXPECT_EQ (e.bytes[1], expected[i].data1) << i;
        }
        EXPECT_EQ (contents->events[3].size, 2) << "a program change has one data byte";
    }
}

TEST (MidiFileReader, RefusesWhatItCannotReadWithAReason)
{
    const auto good = sequencerFile (1);
    auto withByte = [&] (size_t at, std::uint8_t value)
    {
        juce::MemoryBlock b (good);
        static_cast<std::uint8_t*> (b.getData())[at] = value;
        return b;
    };
    juce::MemoryBlock format2 (withByte (9, 2)), smpte (withByte (12, 0xe7)), cut (good.getData(), good.getSize() - 5);
    juce::MemoryBlock text ("RIFF....WAVEfmt ", 16), empty;

    struct Case { const char* what; juce::MemoryBlock bytes; const char* reason; };
    const Case cases[] = {
        { "an empty file", empty, "not a Standard MIDI File" },
        { "a WAV file", text, "not a Standard MIDI File" },
        { "format 2", format2, "format 2" },
        { "SMPTE time", smpte, "SMPTE" },
        { "a file cut short", cut, "ends inside a track" },
    };
    for (const auto& c : cases)
    {
        juce::String problem;
        EXPECT_FALSE (read (c.bytes, problem).has_value()) << c.what;
        EXPECT_TRUE (problem.contains (c.reason)) << c.what << ": " << problem;
    }

    juce::String problem;
    EXPECT_FALSE (readMidiFile (juce::File ("/nonexistent/korvane.mid"), problem).has_value());
    EXPECT_EQ (problem, "there is no such file");
}

TEST (MidiFileReader, DamagedFilesNeverCrashOrHang)
{
    // Every byte of a good file changed in turn, and random bytes after a valid header: each is
    // read or refused, never more.
    const auto good = sequencerFile (1);
    std::mt19937 random (7);
    for (size_t at = 0; at < good.getSize(); ++at)
        for (const std::uint8_t value : { (std::uint8_t) 0x00, (std::uint8_t) 0xff, (std::uint8_t) random() })
        {
            juce::MemoryBlock b (good);
            static_cast<std::uint8_t*> (b.getData())[at] = value;
            juce::String problem;
            const auto contents = read (b, problem);
            EXPECT_TRUE (contents.has_value() || problem.isNotEmpty());
        }
    for (int i = 0; i < 200; ++i)
    {
        juce::MemoryBlock b (good.getData(), 22);
        std::vector<std::uint8_t> noise ((size_t) (random() % 300));
        for (auto& n : noise)
            n = (std::uint8_t) random();
        b.append (noise.data(), noise.size());
        juce::String problem;
        const auto contents = read (b, problem);
        EXPECT_TRUE (contents.has_value() || problem.isNotEmpty());
    }
}

TEST (MidiFileReader, OnlyARegularFileOfAtMost16MBIsRead)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("korvane-midi", "");
    ASSERT_TRUE (folder.createDirectory());
    const auto pipe = folder.getChildFile ("pipe.mid");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto large = folder.getChildFile ("large.mid");
    {
        juce::FileOutputStream out (large);
        ASSERT_TRUE (out.setPosition (largestMidiFile));   // 16 MB and one byte, sparse
        out.writeByte (0);
    }

    struct Case { juce::File file; const char* message; };
    const Case cases[] = {
        { folder.getChildFile ("missing.mid"), "there is no such file" },
        { folder, "it is a folder" },
        { pipe, "it is a named pipe, not a file" },          // refused at once: no writer is waited for
        { juce::File ("/dev/zero"), "it is a device, not a file" },
        { large, "it is larger than a MIDI file can be (16 MB)" },
    };
    for (const auto& c : cases)
    {
        juce::String problem;
        EXPECT_FALSE (readMidiFile (c.file, problem).has_value()) << c.file.getFullPathName();
        EXPECT_EQ (problem, c.message);
    }
    folder.deleteRecursively();
}
