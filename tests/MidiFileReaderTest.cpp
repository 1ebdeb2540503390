// Standard MIDI Files as the renderer reads them: channel messages placed in quarter notes and,
// through the file's tempo map, in seconds; every damaged or unsupported file refused with a
// reason and nothing read; what the standard allows read as it says, and what it does not allow
// but has one clear reading read with a warning.
#include "audiofile/MidiFileReader.h"
#include "MidiFileBytes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>
#include <tuple>

using namespace korvane;
using namespace korvane::testing;

namespace
{
// Ticks per quarter note for the files sequencerFile writes, so a delta of 480 ticks is one
// quarter and 8 * 480 is the ninth quarter.
constexpr int ticksPerQuarter = 480;

// A file written by a sequencer: a tempo track (100 BPM, then 150 from bar 3) and a track of
// notes and a program change, at the given format.
juce::MemoryBlock sequencerFile (int format)
{
    // The tempo sequence holds the tempo map and the notes sequence holds the channel messages;
    // format 1 keeps them as two tracks and format 0 merges them into one.
    juce::MidiMessageSequence tempo, notes;
    // 600000 microseconds per quarter is 0.6 s a quarter, which is 100 BPM; 400000 is 0.4 s a
    // quarter, which is 150 BPM.
    tempo.addEvent (juce::MidiMessage::tempoMetaEvent (600000), 0);            // 100 BPM
    tempo.addEvent (juce::MidiMessage::tempoMetaEvent (400000), 8 * ticksPerQuarter); // 150 BPM
    notes.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
    notes.addEvent (juce::MidiMessage::noteOff (1, 36), ticksPerQuarter / 2);
    // Channel 2 gives status 0x91, so the test also checks that the channel nibble survives.
    // Quarter 4 at 0.6 s a quarter is 2.4 s.
    notes.addEvent (juce::MidiMessage::noteOn (2, 38, (juce::uint8) 90), 4 * ticksPerQuarter);
    // At quarter 10, past the tempo change at quarter 8: 8 * 0.6 + 2 * 0.4 = 5.6 s. Only a reader
    // that follows the tempo map gets this value.
    notes.addEvent (juce::MidiMessage::programChange (1, 5), 10 * ticksPerQuarter);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarter);
    if (format == 0)
    {
        // Merges the notes into the tempo track at offset 0. updateMatchedPairs then links each
        // note-on with its note-off in the merged sequence.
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
    // juce::MidiFile writes the chosen format, so the same events come out as a one-track file or
    // a two-track file.
    midi.writeTo (out, format);
    return out.getMemoryBlock();
}

// Overload for a juce::MemoryBlock. The one for Bytes further down keeps the same name, so each
// test reads its bytes the same way.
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
        // The first tempo event, 600000 microseconds, read back as 100 BPM.
        EXPECT_DOUBLE_EQ (contents->firstTempo, 100.0);
        // Tempo events and the end-of-track marker juce writes are not events here. The four left
        // are the two note-ons, the note-off and the program change.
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
            // Status bytes keep their channel: 0x90 and 0x80 on channel 1, 0x91 on channel 2, 0xC0
            // for the program change.
            EXPECT_EQ (e.bytes[0], expected[i].status) << i;
            EXPECT_EQ (e.bytes[1], expected[i].data1) << i;
        }
        // size counts the bytes the event uses, so a program change's bytes[2] holds nothing the
        // test may read.
        EXPECT_EQ (contents->events[3].size, 2) << "a program change has one data byte";
    }
}

TEST (MidiFileReader, RefusesWhatItCannotReadWithAReason)
{
    const auto good = sequencerFile (1);
    // Copies the good file and overwrites a single byte, so each case differs from a readable file
    // by exactly that byte.
    auto withByte = [&] (size_t at, std::uint8_t value)
    {
        juce::MemoryBlock b (good);
        static_cast<std::uint8_t*> (b.getData())[at] = value;
        return b;
    };
    // Byte 9 is the low byte of the header's format field, so writing 2 there makes a format 2
    // file. Byte 12 is the high byte of the division; a value with its top bit set asks for SMPTE
    // time. Cutting the last 5 bytes leaves the last track's chunk length pointing past the end of
    // the file.
    juce::MemoryBlock format2 (withByte (9, 2)), smpte (withByte (12, 0xe7)), cut (good.getData(), good.getSize() - 5);
    // Sixteen bytes that do not begin with "MThd", and a block of no bytes at all; both must be
    // refused before any chunk is read.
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
    // The file overload checks the path before it reads any bytes, and says so in a fixed
    // sentence.
    EXPECT_FALSE (readMidiFile (juce::File ("/nonexistent/korvane.mid"), problem).has_value());
    EXPECT_EQ (problem, "there is no such file");
}

TEST (MidiFileReader, DamagedFilesNeverCrashOrHang)
{
    // Every byte of a good file changed in turn, and random bytes after a valid header: each is
    // read or refused, never more.
    const auto good = sequencerFile (1);
    // A fixed seed makes the same damaged files on every run, so a failure can be repeated.
    std::mt19937 random (7);
    // Every byte position is overwritten three times: with 0, with 0xFF and with a random value.
    // That covers the lengths, the tags, the delta times and the status bytes alike.
    for (size_t at = 0; at < good.getSize(); ++at)
        for (const std::uint8_t value : { (std::uint8_t) 0x00, (std::uint8_t) 0xff, (std::uint8_t) random() })
        {
            juce::MemoryBlock b (good);
            static_cast<std::uint8_t*> (b.getData())[at] = value;
            juce::String problem;
            const auto contents = read (b, problem);
            // The only rule checked is that a file is read or refused with a reason. A crash or an
            // endless loop would stop the test itself.
            EXPECT_TRUE (contents.has_value() || problem.isNotEmpty());
        }
    for (int i = 0; i < 200; ++i)
    {
        // 22 bytes are the 14-byte header plus the 8-byte track chunk header. The good file's
        // chunk length stays, so the noise after it may fall short of that length or run past it.
        juce::MemoryBlock b (good.getData(), 22);
        // Between 0 and 299 bytes of noise.
        std::vector<std::uint8_t> noise ((size_t) (random() % 300));
        for (auto& n : noise)
            n = (std::uint8_t) random();
        b.append (noise.data(), noise.size());
        juce::String problem;
        const auto contents = read (b, problem);
        EXPECT_TRUE (contents.has_value() || problem.isNotEmpty());
    }
}

namespace
{
// A note as read: quarter notes, status, data bytes (0 where the message has none).
using Note = std::tuple<double, int, int, int>;

std::vector<Note> notesOf (const MidiFileContents& contents)
{
    std::vector<Note> notes;
    for (const auto& e : contents.events)
        notes.emplace_back (e.quarterNotes, e.bytes[0], e.bytes[1], e.size > 2 ? e.bytes[2] : 0);
    return notes;
}

std::optional<MidiFileContents> read (const Bytes& bytes, juce::String& problem)
{
    return readMidiFile (bytes.data(), bytes.size(), problem);
}

// 96 ticks per quarter, so each delta of 96 in the tracks below is one quarter note. Every such
// delta fits in a single byte, which keeps the byte positions in the messages easy to count.
constexpr int division = 96;

// C3 on at 0 and off at beat 1, then D3 on at beat 2 and off at beat 3 by running status: the
// notes every case below plays after what it puts before them.
TrackBytes& notes (TrackBytes& t)
{
    // The last event gives no status byte. By running status it reuses 0x90, and theNotes shows it
    // read as a note-on with velocity 0, not turned into a note-off.
    return t.at (0, { 0x90, 0x3c, 0x64 }).at (96, { 0x80, 0x3c, 0x00 }).at (96, { 0x90, 0x3e, 0x64 }).at (96, { 0x3e, 0x00 });
}
const std::vector<Note> theNotes { { 0.0, 0x90, 0x3c, 0x64 }, { 1.0, 0x80, 0x3c, 0 }, { 2.0, 0x90, 0x3e, 0x64 }, { 3.0, 0x90, 0x3e, 0 } };

Bytes format0 (const TrackBytes& t, int extraHeaderBytes = 0)
{
    // A format 0 header announcing one track; extraHeaderBytes lengthens the header chunk with
    // zeros.
    Bytes b = midiHeader (0, 1, division, extraHeaderBytes);
    return b << t.chunk();
}
} // namespace

TEST (MidiFileReader, ReadsEveryFormTheStandardAllowsAndWarnsWhereItReadsLeniently)
{
    // Builds one track: the case's events first, then the four notes, then the end marker. Each
    // case therefore must still yield exactly theNotes.
    const auto withNotes = [] (auto before) { TrackBytes t; before (t); notes (t).end(); return t; };
    const auto file = [&] (auto before) { return format0 (withNotes (before)); };

    TrackBytes second;
    // second holds the four notes; emptyTrack holds only an end marker. Together they let the
    // multi-track cases spread the notes over tracks.
    notes (second).end();
    TrackBytes emptyTrack;
    emptyTrack.end();

    struct Case { const char* what; Bytes bytes; const char* warning; };
    const Case cases[] = {
        { "plain notes", file ([] (TrackBytes&) {}), nullptr },
        { "a sysex in three packets: F0 without its F7, then F7 continuations",
          file ([] (TrackBytes& t) { t.at (0, { 0xf0, 0x03, 0x43, 0x12, 0x00 }).at (0, { 0xf7, 0x02, 0x20, 0x10 }).at (0, { 0xf7, 0x02, 0x34, 0xf7 }); }),
          nullptr },
        { "a zero-length F0", file ([] (TrackBytes& t) { t.at (0, { 0xf0, 0x00 }); }), nullptr },
        { "a zero-length F7", file ([] (TrackBytes& t) { t.at (0, { 0xf7, 0x00 }); }), nullptr },
        { "an F7 escape of bytes that look like a delta time and events",
          file ([] (TrackBytes& t) { t.at (0, { 0xf7, 0x05, 0x81, 0x00, 0xf8, 0x3c, 0x40 }); }), nullptr },
        { "a sysex longer than 127 bytes (a two-byte length)",
          file ([] (TrackBytes& t) { t.at (0, { 0xf0, 0x81, 0x00 }); t.body.insert (t.body.end(), 127, 0x11); t.body.push_back (0xf7); }), nullptr },
        { "meta events of every kind between the notes",
          file ([] (TrackBytes& t) { t.at (0, { 0xff, 0x03, 0x04, 'B', 'a', 's', 's' }).at (0, { 0xff, 0x58, 0x04, 4, 2, 24, 8 })
                                       .at (0, { 0xff, 0x7f, 0x03, 0x00, 0x00, 0x41 }).at (0, { 0xff, 0x21, 0x01, 0x00 }); }), nullptr },
        { "a header of 8 bytes", format0 (withNotes ([] (TrackBytes&) {}), 2), nullptr },
        { "an unknown chunk between the header and the track",
          [&] { Bytes b = midiHeader (0, 1, division); return b << chunk ("XFIH", { 1, 2, 3, 4, 5 }) << withNotes ([] (TrackBytes&) {}).chunk(); }(), nullptr },
        { "an unknown chunk between two tracks",
          [&] { Bytes b = midiHeader (1, 2, division); return b << emptyTrack.chunk() << chunk ("XFIH", {}) << second.chunk(); }(), nullptr },
        { "running status after a meta event",
          [] { TrackBytes t; t.at (0, { 0x90, 0x3c, 0x64 }).at (96, { 0x80, 0x3c, 0x00 }).at (96, { 0x90, 0x3e, 0x64 })
                                 .at (0, { 0xff, 0x01, 0x01, 'x' }).at (96, { 0x3e, 0x00 }).end();
               // Bytes counted from 22, where the track's events begin: the first three events
               // take 4 bytes each (22 to 33), the text meta event 5 (34 to 38), and the delta 96
               // is at 39. So the data byte 0x3E that repeats the note-on stands at byte 40.
               return format0 (t); }(),
          "track 1 repeats a channel message after a meta or system exclusive event (byte 40)" },
        { "notes after the end marker",
          [] { TrackBytes t; t.at (0, { 0x90, 0x3c, 0x64 }).end (96).at (0, { 0x80, 0x3c, 0x00 }).at (96, { 0x90, 0x3e, 0x64 }).at (96, { 0x3e, 0x00 }).end();
               // The note-on takes bytes 22 to 25, the delta 96 sits at 26 and the end marker at
               // 27 to 29. So the delta of the first event after the marker is byte 30. The delta
               // after the marker is 0, so the note-off still falls on quarter 1.
               return format0 (t); }(),
          "track 1 goes on after its end marker (byte 30)" },
        { "a track without its end marker", [] { TrackBytes t; notes (t); return format0 (t); }(), "track 1 has no end marker" },
        { "more tracks than the header announces",
          [&] { Bytes b = midiHeader (1, 1, division); return b << emptyTrack.chunk() << second.chunk(); }(),
          "its header announces 1 track, the file holds 2; all are read" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::String problem;
        const auto contents = read (c.bytes, problem);
        // Every case here must be read; only the warnings differ.
        ASSERT_TRUE (contents.has_value()) << problem;
        EXPECT_EQ (notesOf (*contents), theNotes);
        if (c.warning == nullptr)
        {
            EXPECT_TRUE (contents->warnings.isEmpty()) << contents->warnings.joinIntoString ("; ");
        }
        else
        {
            // Exactly one warning, and it begins with the expected text, which may go on after it,
            // as the announced-track case does.
            ASSERT_EQ (contents->warnings.size(), 1) << contents->warnings.joinIntoString ("; ");
            EXPECT_TRUE (contents->warnings[0].startsWith (c.warning)) << contents->warnings[0];
        }
    }
}

// The 40,000 track count must be read as unsigned. The notes stand in the last track, so all
// 40,000 tracks must be read for them to come out.
TEST (MidiFileReader, ReadsMoreThan32767Tracks)
{
    // The track count is an unsigned 16-bit number: 40,000 tracks, the notes in the last.
    TrackBytes empty, last;
    empty.end();
    notes (last).end();
    // The header announces exactly the number of chunks that follow, so no warning about the track
    // count may appear.
    Bytes b = midiHeader (1, 40000, division);
    const auto emptyChunk = empty.chunk();
    for (int i = 0; i < 39999; ++i)
        b << emptyChunk;
    b << last.chunk();
    juce::String problem;
    const auto contents = read (b, problem);
    ASSERT_TRUE (contents.has_value()) << problem;
    EXPECT_EQ (notesOf (*contents), theNotes);
    EXPECT_TRUE (contents->warnings.isEmpty());
}

TEST (MidiFileReader, RefusesADamagedTrackWithItsNumberAndTheByteOfTheDamage)
{
    // Track 1's events begin at byte 22 (a 14-byte header, the track's 8), after a delta time
    // of one byte its first event at byte 23.
    const auto damaged = [] (std::initializer_list<int> event)
    {
        // The bad event comes first at delta 0, so its status byte is byte 23. A correct track
        // follows it, so only that event can be the cause.
        TrackBytes t;
        t.at (0, event);
        notes (t).end();
        return format0 (t);
    };
    TrackBytes good;
    notes (good).end();
    TrackBytes secondDamaged;
    // A note-on, then the status byte 0xF4 at delta 0; the second test below locates that byte.
    secondDamaged.at (0, { 0x90, 0x3c, 0x64 }).at (0, { 0xf4 });

    struct Case { const char* what; Bytes bytes; const char* message; };
    const Case cases[] = {
        { "a meta event longer than the track", damaged ({ 0xff, 0x01, 0x7f, 'x' }), "track 1 is damaged at byte 23: a meta event of 127 bytes runs past the track's end" },
        { "a sysex longer than the track", damaged ({ 0xf0, 0x81, 0x00, 0x01 }), "track 1 is damaged at byte 23: a system exclusive event of 128 bytes runs past" },
        { "an F7 packet longer than the track", damaged ({ 0xf7, 0x40, 0x01 }), "track 1 is damaged at byte 23: a system exclusive event of 64 bytes" },
        { "a delta time of five bytes",
          [] { TrackBytes t; t.body << Bytes { 0x81, 0x80, 0x80, 0x80, 0x00 } << Bytes { 0x90, 0x3c, 0x64 }; t.end(); return format0 (t); }(),
          "track 1 is damaged at byte 22: a delta time is written in more than four bytes" },
        { "a meta length of five bytes", damaged ({ 0xff, 0x01, 0x81, 0x80, 0x80, 0x80, 0x00 }), "track 1 is damaged at byte 25: a meta event's length is written in more than four bytes" },
        { "the status byte F4", damaged ({ 0xf4 }), "track 1 is damaged at byte 23: the status byte 0xF4, which no MIDI file holds" },
        { "a timing clock byte (F8)", damaged ({ 0xf8 }), "track 1 is damaged at byte 23: the status byte 0xF8" },
        { "a data byte of 0x80 or more", damaged ({ 0x90, 0x3c, 0xe4 }), "track 1 is damaged at byte 25: the byte 0xE4 inside a channel message" },
        { "running status at the track's start", damaged ({ 0x3c, 0x64 }), "track 1 is damaged at byte 23: the data byte 0x3C where an event begins, with no message before it" },
        { "a meta event of type 0x80", damaged ({ 0xff, 0x80, 0x00 }), "track 1 is damaged at byte 23: a meta event of type 0x80" },
        { "a tempo event of two bytes", damaged ({ 0xff, 0x51, 0x02, 0x07, 0xa1 }), "track 1 is damaged at byte 23: a tempo event of 2 bytes (it has 3)" },
        { "a tempo of 0", damaged ({ 0xff, 0x51, 0x03, 0, 0, 0 }), "track 1 is damaged at byte 23: a tempo event of 0 microseconds" },
        { "a track that ends inside a message", [] { TrackBytes t; t.at (0, { 0x90, 0x3c }); return format0 (t); }(),
          "track 1 is damaged at byte 23: the track ends inside a channel message" },
        { "damage in the second track", [&] { Bytes b = midiHeader (1, 2, division); return b << good.chunk() << secondDamaged.chunk(); }(),
          "track 2 is damaged at byte " },
        { "a track chunk not tagged MTrk", [&] { Bytes b = midiHeader (1, 2, division); return b << good.chunk ("MTrj") << good.chunk(); }(),
          "its header announces 2 tracks, the file holds 1 (a chunk of type 'MTrj' stands at byte 14)" },
        { "division 0", [&] { Bytes b = midiHeader (0, 1, 0); return b << good.chunk(); }(), "its header gives 0 ticks per quarter note" },
        { "a header of 4 bytes", [&] { Bytes b = chunk ("MThd", { 0, 0, 0, 1 }); return b << good.chunk(); }(), "its header chunk holds 4 bytes, fewer than the 6" },
        { "format 0 with two tracks", [&] { Bytes b = midiHeader (0, 2, division); return b << good.chunk() << good.chunk(); }(),
          "its header announces format 0, which holds one track, with 2 tracks" },
        { "format 7", [&] { Bytes b = midiHeader (7, 1, division); return b << good.chunk(); }(), "its header gives format 7, which no MIDI file has" },
        { "no track", midiHeader (1, 0, division), "it holds no track" },
    };
    // Each message must begin with the expected text; several go on with more detail after it.
    for (const auto& c : cases)
    {
        juce::String problem;
        EXPECT_FALSE (read (c.bytes, problem).has_value()) << c.what;
        EXPECT_TRUE (problem.startsWith (c.message)) << c.what << ": " << problem;
    }

    // Where the second track's damage is: its chunk begins after the first's.
    juce::String problem;
    Bytes b = midiHeader (1, 2, division);
    b << good.chunk();
    // The second track's events begin after its 8-byte chunk header. Its delta 0, note-on and
    // second delta take bytes 0 to 4 from there, so 0xF4 is at secondStart + 5.
    const auto secondStart = b.size() + 8;
    b << secondDamaged.chunk();
    read (b, problem);
    EXPECT_EQ (problem, "track 2 is damaged at byte " + juce::String ((int) secondStart + 5) + ": the status byte 0xF4, which no MIDI file holds");
}

TEST (MidiFileReader, OnlyARegularFileOfAtMost16MBIsRead)
{
    // A new folder under the home directory, so that every case's file lies in a place the test
    // made for itself.
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("korvane-midi", "");
    ASSERT_TRUE (folder.createDirectory());
    const auto pipe = folder.getChildFile ("pipe.mid");
    // A named pipe. Opening it for reading would wait for a writer, so it must be refused from
    // what the file system says about it.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto large = folder.getChildFile ("large.mid");
    {
        juce::FileOutputStream out (large);
        // Moving past largestMidiFile and writing one byte makes a file one byte larger than the
        // limit without writing all the bytes in between.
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
        // Each of these is refused before any MIDI byte is read, and the reason names what the
        // path is.
        EXPECT_FALSE (readMidiFile (c.file, problem).has_value()) << c.file.getFullPathName();
        EXPECT_EQ (problem, c.message);
    }
    // Removes the pipe, the large file and the folder.
    folder.deleteRecursively();
}
