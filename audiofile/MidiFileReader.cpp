/*
 * Parses a Standard MIDI File held in memory into channel messages, each stamped with its time in
 * quarter notes and in seconds. Reader checks the header first, then walks the top-level chunks.
 * It parses each MTrk chunk into events for that track, collects every tempo change from all
 * tracks, and skips any other chunk. Damage inside a track, or a chunk that runs past the file's
 * end, refuses the whole file with a message that says where. Oddities it can live with go to
 * Warnings, told once per kind with a count. Once all tracks are read, the tempos are sorted into
 * one map and the clock time at each change is worked out once. Each event is then timed by a
 * binary search in that map, and all tracks are merged by time.
 */
#include "audiofile/MidiFileReader.h"
#include "audiofile/InputFile.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace korvane
{
namespace
{
    std::uint32_t bigEndian32 (const std::uint8_t* p)
    {
        return ((std::uint32_t) p[0] << 24) | ((std::uint32_t) p[1] << 16) | ((std::uint32_t) p[2] << 8) | p[3];
    }

    std::uint32_t bigEndian16 (const std::uint8_t* p) { return ((std::uint32_t) p[0] << 8) | p[1]; }

    // Two uppercase hex digits with a prefix: 0x0a becomes "0x0A".
    juce::String hexByte (std::uint8_t b) { return "0x" + juce::String::toHexString ((int) b).paddedLeft ('0', 2).toUpperCase(); }

    // A chunk's four-letter type as the file has it, or its bytes in hex when they are no letters.
    juce::String chunkName (const std::uint8_t* p)
    {
        bool printable = true;
        for (int i = 0; i < 4; ++i)
            printable = printable && p[i] >= 0x20 && p[i] < 0x7f;
        if (printable)
            return "'" + juce::String ((const char*) p, 4) + "'";
        return juce::String::toHexString (p, 4, 0).toUpperCase();
    }

    // The data bytes that follow a channel message's status byte.
    int dataBytesAfter (std::uint8_t status) { return (status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0 ? 1 : 2; }

    // An event of a track as read: a channel message, or (size 0) any other event, kept only
    // for the order the events of one tick are put in.
    struct TrackEvent
    {
        // Absolute tick from the track's start: the sum of the delta times so far.
        std::uint64_t tick = 0;
        std::array<std::uint8_t, 3> bytes {};
        std::uint8_t size = 0;

        // A note-on with velocity 0 is not a note-on; isNoteOff counts it as a note-off, as MIDI
        // does.
        bool isNoteOn() const noexcept { return size == 3 && (bytes[0] & 0xf0) == 0x90 && bytes[2] != 0; }
        bool isNoteOff() const noexcept
        {
            return size == 3 && ((bytes[0] & 0xf0) == 0x80 || ((bytes[0] & 0xf0) == 0x90 && bytes[2] == 0));
        }
    };

    struct TempoEvent
    {
        std::uint64_t tick = 0;
        std::uint32_t microsecondsPerQuarter = 0;
    };

    // Where a track is damaged, and how.
    struct Damage
    {
        size_t at;
        juce::String what;
    };

    // Warnings of one kind are told once, with the number of further places.
    class Warnings
    {
    public:
        void add (const juce::String& kind, const juce::String& sentence)
        {
            // Only the first sentence of a kind is kept; order records each kind when it first
            // appears, so sentences come out in that order rather than the map's sorted order.
            auto& w = byKind[kind];
            if (w.count++ == 0)
            {
                w.sentence = sentence;
                order.push_back (kind);
            }
        }

        juce::StringArray sentences() const
        {
            juce::StringArray result;
            for (const auto& kind : order)
            {
                const auto& w = byKind.at (kind);
                // A kind added three times reads as its first sentence followed by " (and 2 more
                // times)".
                result.add (w.count == 1 ? w.sentence
                                         : w.sentence + " (and " + juce::String (w.count - 1) + " more times)");
            }
            return result;
        }

    private:
        struct Kind { juce::String sentence; int count = 0; };
        std::map<juce::String, Kind> byKind;
        std::vector<juce::String> order;
    };

    class Reader
    {
    public:
        Reader (const std::uint8_t* d, size_t s) : data (d), size (s) {}

        std::optional<MidiFileContents> read (juce::String& problem);

    private:
        bool readHeader (juce::String& problem);
        std::optional<Damage> readTrack (int number, size_t start, size_t length);
        std::optional<Damage> readNumber (size_t& at, size_t end, const char* what, std::uint32_t& value) const;
        void addTrackEvents (std::vector<TrackEvent>& events);
        double secondsAt (std::uint64_t tick) const;

        const std::uint8_t* data;
        size_t size;
        // Offset of the first byte after the header chunk, where the chunk walk begins.
        size_t headerEnd = 0;
        int format = 0;
        std::uint32_t tracksAnnounced = 0, ticksPerQuarter = 0;

        std::vector<TempoEvent> tempos;            // of every track, in the order read, then by time
        std::vector<double> secondsAtTempo;        // the clock time of each tempo change
        std::vector<std::vector<TrackEvent>> tracks;
        Warnings warnings;
    };

    // The checks run in a fixed order and only the first that fails sets problem; the result is
    // true only when none of them set it.
    bool Reader::readHeader (juce::String& problem)
    {
        if (size < 8 || std::memcmp (data, "MThd", 4) != 0)
        {
            problem = "it is not a Standard MIDI File";
            return false;
        }
        const auto headerLength = bigEndian32 (data + 4);
        if (headerLength < 6)
        {
            problem = "its header chunk holds " + juce::String (headerLength)
                      + " bytes, fewer than the 6 of a MIDI file's header";
            return false;
        }
        // size was checked to be at least 8 just above, so size - 8 cannot wrap around.
        if (headerLength > size - 8)
        {
            problem = "the file ends inside its header (it is cut short or damaged)";
            return false;
        }
        // A longer header is allowed: the bytes after the first six are left for readers that
        // know them.
        headerEnd = 8 + (size_t) headerLength;
        format = (int) bigEndian16 (data + 8);
        tracksAnnounced = bigEndian16 (data + 10);
        // Bit 15 of the division selects SMPTE timing; otherwise the value is ticks per quarter
        // note.
        const auto division = bigEndian16 (data + 12);
        if (format == 2)
            problem = "it is a MIDI file of format 2 (independent patterns), only formats 0 and 1 are read";
        else if (format > 2)
            problem = "its header gives format " + juce::String (format) + ", which no MIDI file has (formats 0 and 1 are read)";
        else if ((division & 0x8000) != 0)
            problem = "its time is counted in SMPTE frames, not in ticks per quarter note";
        else if (division == 0)
            problem = "its header gives 0 ticks per quarter note, so its events have no place in time";
        else if (tracksAnnounced == 0)
            problem = "it holds no track (its header announces none)";
        else if (format == 0 && tracksAnnounced != 1)
            problem = "its header announces format 0, which holds one track, with " + juce::String (tracksAnnounced) + " tracks";
        ticksPerQuarter = division;
        return problem.isEmpty();
    }

    // A variable-length number of at most four bytes, as the standard allows.
    std::optional<Damage> Reader::readNumber (size_t& at, size_t end, const char* what, std::uint32_t& value) const
    {
        // Each byte adds seven bits, and a clear top bit ends the number: 0x81 0x00 gives (1 << 7)
        // | 0 = 128. at is left past the bytes read, and any damage is placed at the number's
        // start.
        value = 0;
        const auto start = at;
        for (int i = 0; i < 4; ++i)
        {
            if (at >= end)
                return Damage { start, "the track ends inside " + juce::String (what) };
            const auto b = data[at++];
            value = (value << 7) | (b & 0x7f);
            if ((b & 0x80) == 0)
                return std::nullopt;
        }
        // A fourth byte with its top bit set would need a fifth, so the largest number accepted is
        // 0x0FFFFFFF.
        return Damage { start, juce::String (what) + " is written in more than four bytes" };
    }

    std::optional<Damage> Reader::readTrack (int number, size_t start, size_t length)
    {
        const auto end = start + length;
        std::vector<TrackEvent> events;
        std::uint64_t tick = 0;
        // Status bytes are always 0x80 or above, so 0 marks that no channel message has been seen
        // yet.
        std::uint8_t runningStatus = 0;
        bool statusCancelled = false;   // a meta or system exclusive event came after it
        bool ended = false;
        const auto track = "track " + juce::String (number);

        size_t at = start;
        while (at < end)
        {
            // Events after an end marker are warned about once per kind and still read; ended is
            // reset so the next marker counts again.
            if (ended)
            {
                warnings.add ("after end", track + " goes on after its end marker (byte " + juce::String (at)
                                               + "); the events after it are read");
                ended = false;
            }
            std::uint32_t delta = 0;
            if (auto damage = readNumber (at, end, "a delta time", delta))
                return damage;
            tick += delta;
            if (at >= end)
                return Damage { at, "the track ends after a delta time, without its event" };

            const auto eventStart = at;
            const auto status = data[at];
            TrackEvent event;
            event.tick = tick;
            if (status == 0xff)
            {
                // A meta event needs at least its 0xFF byte and a type byte.
                if (at + 1 >= end)
                    return Damage { eventStart, "the track ends inside a meta event" };
                const auto type = data[at + 1];
                if (type >= 0x80)
                    return Damage { eventStart, "a meta event of type " + hexByte (type) + " (types go up to 0x7F)" };
                at += 2;
                std::uint32_t bodyLength = 0;
                if (auto damage = readNumber (at, end, "a meta event's length", bodyLength))
                    return damage;
                // bodyLength is compared with the bytes left (end - at), not added to at, so a
                // huge declared length cannot overflow.
                if (bodyLength > end - at)
                    return Damage { eventStart, "a meta event of " + juce::String (bodyLength) + " bytes runs past the track's end" };
                if (type == 0x51)
                {
                    if (bodyLength != 3)
                        return Damage { eventStart, "a tempo event of " + juce::String (bodyLength) + " bytes (it has 3)" };
                    // Microseconds per quarter note, three bytes big-endian; 500000 means 120
                    // beats per minute. Zero is refused because firstTempo divides by it.
                    const auto microseconds = ((std::uint32_t) data[at] << 16) | ((std::uint32_t) data[at + 1] << 8) | data[at + 2];
                    if (microseconds == 0)
                        return Damage { eventStart, "a tempo event of 0 microseconds per quarter note" };
                    tempos.push_back ({ tick, microseconds });
                }
                else if (type == 0x2f)
                {
                    ended = true;
                }
                at += bodyLength;
                // Running status is marked as cancelled only if there is one to cancel.
                statusCancelled = runningStatus != 0;
            }
            else if (status == 0xf0 || status == 0xf7)
            {
                // A system exclusive message or packet (F0), a continuation packet or an escape
                // (F7): its bytes, however many and whatever they are, by its declared length.
                ++at;
                std::uint32_t bodyLength = 0;
                if (auto damage = readNumber (at, end, "a system exclusive event's length", bodyLength))
                    return damage;
                if (bodyLength > end - at)
                    return Damage { eventStart, "a system exclusive event of " + juce::String (bodyLength)
                                                    + " bytes runs past the track's end" };
                at += bodyLength;
                statusCancelled = runningStatus != 0;
            }
            else if (status > 0xf0)
            {
                // This branch gets every byte from 0xF1 to 0xFE, since 0xF7 and 0xFF were handled
                // above.
                return Damage { eventStart, "the status byte " + hexByte (status) + ", which no MIDI file holds" };
            }
            else
            {
                if (status >= 0x80)
                {
                    // A new status byte becomes the running status and clears any earlier
                    // cancellation.
                    runningStatus = status;
                    statusCancelled = false;
                    ++at;
                }
                else if (runningStatus == 0)
                {
                    return Damage { eventStart, "the data byte " + hexByte (status)
                                                    + " where an event begins, with no message before it to repeat" };
                }
                else if (statusCancelled)
                {
                    // The standard ends running status at a meta or system exclusive event;
                    // files that repeat the message before it anyway mean that message.
                    warnings.add ("running status", track + " repeats a channel message after a meta or system exclusive event (byte "
                                                        + juce::String (eventStart) + "), which the standard does not allow; it is read as "
                                                        + hexByte (runningStatus) + " again");
                }
                const int n = dataBytesAfter (runningStatus);
                // The data bytes must all lie inside the track before any of them is read.
                if (at + (size_t) n > end)
                    return Damage { eventStart, "the track ends inside a channel message" };
                event.bytes[0] = runningStatus;
                for (int i = 0; i < n; ++i)
                {
                    const auto b = data[at + (size_t) i];
                    // A byte of 0x80 or more inside a message would be a status byte, so the
                    // message is cut short and the track is damaged here.
                    if (b >= 0x80)
                        return Damage { at + (size_t) i, "the byte " + hexByte (b) + " inside a channel message, where only bytes below 0x80 stand" };
                    event.bytes[(size_t) i + 1] = b;
                }
                // The size is 2 or 3 here; only meta and system exclusive events keep size 0.
                event.size = (std::uint8_t) (n + 1);
                at += (size_t) n;
            }
            events.push_back (event);
        }
        // When the chunk ends without a 0x2F meta event, the track still counts and its events are
        // kept.
        if (! ended)
            warnings.add ("no end", track + " has no end marker; it is read to the end of its chunk");
        addTrackEvents (events);
        return std::nullopt;
    }

    void Reader::addTrackEvents (std::vector<TrackEvent>& events)
    {
        // Within a tick, note-offs before note-ons (as the reader before this one put them, so
        // that every file it read plays as before).
        std::stable_sort (events.begin(), events.end(), [] (const TrackEvent& a, const TrackEvent& b)
        {
            if (a.tick != b.tick)
                return a.tick < b.tick;
            return a.isNoteOff() && b.isNoteOn();
        });
        // Meta and system exclusive events (size 0) are dropped once the sort is done; only
        // channel messages go on to the output.
        events.erase (std::remove_if (events.begin(), events.end(), [] (const TrackEvent& e) { return e.size == 0; }), events.end());
        events.shrink_to_fit();
        tracks.push_back (std::move (events));
    }

    double Reader::secondsAt (std::uint64_t tick) const
    {
        // upper_bound finds the first tempo change after tick, so the change before it is in
        // force. For a tick equal to a change's tick, that change itself applies, and of several
        // at one tick the last after sorting.
        const auto after = std::upper_bound (tempos.begin(), tempos.end(), tick,
                                             [] (std::uint64_t t, const TempoEvent& e) { return t < e.tick; });
        if (after == tempos.begin())
            return (double) tick * (0.5 / ticksPerQuarter);   // 120 beats per minute until a tempo is set
        const auto i = (size_t) (after - tempos.begin()) - 1;
        // Example: 480 ticks per quarter, a tempo of 1000000 at tick 960 with secondsAtTempo 1.0,
        // tick 1440 gives 1.0 + 480 × (1.0 / 480) = 2.0 s.
        return secondsAtTempo[i] + (double) (tick - tempos[i].tick) * (tempos[i].microsecondsPerQuarter / 1000000.0 / ticksPerQuarter);
    }

    std::optional<MidiFileContents> Reader::read (juce::String& problem)
    {
        if (! readHeader (problem))
            return std::nullopt;

        // found counts MTrk chunks and numbers the tracks from 1 in messages.
        int found = 0;
        juce::String firstUnknown;
        size_t at = headerEnd;
        // Bytes after the last chunk too few to be one are left alone.
        while (size - at >= 8)
        {
            const auto length = bigEndian32 (data + at + 4);
            const bool isTrack = std::memcmp (data + at, "MTrk", 4) == 0;
            // size - at is at least 8 by the loop condition, so this check cannot wrap, and it
            // refuses any chunk whose length runs past the file.
            if (length > size - at - 8)
            {
                problem = isTrack ? "the file ends inside a track (it is cut short or damaged)"
                                  : "the file ends inside a chunk of type " + chunkName (data + at) + " at byte "
                                        + juce::String (at) + " (it is cut short or damaged)";
                return std::nullopt;
            }
            if (isTrack)
            {
                ++found;
                if (const auto d = readTrack (found, at + 8, length))
                {
                    problem = "track " + juce::String (found) + " is damaged at byte " + juce::String (d->at) + ": " + d->what;
                    return std::nullopt;
                }
            }
            else if (firstUnknown.isEmpty())
            {
                // Only the first chunk of another type is named, and only to explain a shortfall
                // of tracks below.
                firstUnknown = "a chunk of type " + chunkName (data + at) + " stands at byte " + juce::String (at);
            }
            // Other chunks are stepped over whole; their contents are never read.
            at += 8 + (size_t) length;
        }

        // Fewer tracks than announced refuses the file; more are accepted with a warning.
        if ((std::uint32_t) found < tracksAnnounced)
        {
            problem = "its header announces " + juce::String (tracksAnnounced) + " tracks, the file holds "
                      + juce::String (found) + (firstUnknown.isEmpty() ? juce::String() : " (" + firstUnknown + ")");
            return std::nullopt;
        }
        if ((std::uint32_t) found > tracksAnnounced)
            warnings.add ("more tracks", "its header announces " + juce::String (tracksAnnounced) + (tracksAnnounced == 1 ? " track" : " tracks")
                                             + ", the file holds " + juce::String (found) + "; all are read");

        // The tempo map: every track's tempo events by time (of one tick, the later counts).
        std::stable_sort (tempos.begin(), tempos.end(), [] (const TempoEvent& a, const TempoEvent& b) { return a.tick < b.tick; });

        MidiFileContents contents;
        if (! tempos.empty())
            contents.firstTempo = 60.0 / (tempos.front().microsecondsPerQuarter / 1000000.0);

        // Seconds at each tempo change, so that every event finds its time in one search.
        secondsAtTempo.reserve (tempos.size());
        // The walk starts at 120 beats per minute (0.5 s a quarter). Example: 480 ticks per
        // quarter and a first change at tick 960 gives 960 × 0.5 / 480 = 1.0 s at that change.
        double seconds = 0.0, secondsPerTick = 0.5 / ticksPerQuarter;
        std::uint64_t lastTick = 0;
        for (const auto& t : tempos)
        {
            seconds += (double) (t.tick - lastTick) * secondsPerTick;
            lastTick = t.tick;
            secondsPerTick = t.microsecondsPerQuarter / 1000000.0 / ticksPerQuarter;
            secondsAtTempo.push_back (seconds);
        }

        for (const auto& track : tracks)
            for (const auto& e : track)
            {
                MidiFileEvent event;
                // Quarter notes come straight from the tick and ticksPerQuarter, whatever the
                // tempo.
                event.quarterNotes = (double) e.tick / (double) ticksPerQuarter;
                event.seconds = secondsAt (e.tick);
                event.size = e.size;
                event.bytes = e.bytes;
                contents.events.push_back (event);
            }
        // The stable sort merges the tracks by time. At equal times, an earlier track's events
        // stay first, and within a track the order from addTrackEvents is kept.
        std::stable_sort (contents.events.begin(), contents.events.end(),
                          [] (const MidiFileEvent& a, const MidiFileEvent& b) { return a.quarterNotes < b.quarterNotes; });
        contents.warnings = warnings.sentences();
        return contents;
    }
}

std::optional<MidiFileContents> readMidiFile (const void* data, size_t size, juce::String& problem)
{
    // The Reader only points at the caller's bytes; they are read within this call and not copied.
    return Reader (static_cast<const std::uint8_t*> (data), size).read (problem);
}

std::optional<MidiFileContents> readMidiFile (const juce::File& file, juce::String& problem, FileIdentity* identity)
{
    juce::MemoryBlock bytes;
    // The file is refused before parsing if it is not a regular file or is larger than
    // largestMidiFile.
    if (! readSmallFile (file, largestMidiFile, "a MIDI file", bytes, problem, identity))
        return std::nullopt;
    return readMidiFile (bytes.getData(), bytes.getSize(), problem);
}

} // namespace korvane
