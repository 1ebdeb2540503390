#include "audiofile/MidiFileReader.h"
#include "audiofile/InputFile.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstring>

namespace korvane
{
namespace
{
    std::uint32_t bigEndian32 (const std::uint8_t* p)
    {
        return ((std::uint32_t) p[0] << 24) | ((std::uint32_t) p[1] << 16) | ((std::uint32_t) p[2] << 8) | p[3];
    }

    // The header and the chunk lengths, checked before the file is parsed: every chunk must lie
    // inside the file, so a damaged length is refused rather than read past.
    bool checkChunks (const std::uint8_t* data, size_t size, int& format, juce::String& problem)
    {
        if (size < 14 || std::memcmp (data, "MThd", 4) != 0)
        {
            problem = "it is not a Standard MIDI File";
            return false;
        }
        const auto headerLength = bigEndian32 (data + 4);
        if (headerLength < 6 || headerLength > size - 8)
        {
            problem = "its header is damaged";
            return false;
        }
        format = (data[8] << 8) | data[9];
        const int division = (data[12] << 8) | data[13];
        if (format == 2)
        {
            problem = "it is a MIDI file of format 2 (independent patterns), only formats 0 and 1 are read";
            return false;
        }
        if (format > 2)
        {
            problem = "its header is damaged";
            return false;
        }
        if ((division & 0x8000) != 0 || division == 0)
        {
            problem = "its time is counted in SMPTE frames, not in ticks per quarter note";
            return false;
        }
        size_t at = 8 + (size_t) headerLength;
        int tracks = 0;
        while (at + 8 <= size)
        {
            const auto length = bigEndian32 (data + at + 4);
            if (length > size - at - 8)
            {
                problem = "the file ends inside a track (it is cut short or damaged)";
                return false;
            }
            if (std::memcmp (data + at, "MTrk", 4) == 0)
                ++tracks;
            at += 8 + (size_t) length;
        }
        if (tracks == 0)
        {
            problem = "it holds no track";
            return false;
        }
        return true;
    }

    double firstTempoOf (const juce::MidiFile& midi)
    {
        juce::MidiMessageSequence tempos;
        midi.findAllTempoEvents (tempos);
        for (const auto* e : tempos)
        {
            const double secondsPerQuarter = e->message.getTempoSecondsPerQuarterNote();
            if (secondsPerQuarter > 0.0)
                return 60.0 / secondsPerQuarter;
        }
        return 120.0;
    }
}

std::optional<MidiFileContents> readMidiFile (const void* data, size_t size, juce::String& problem)
{
    int format = 0;
    if (! checkChunks (static_cast<const std::uint8_t*> (data), size, format, problem))
        return std::nullopt;

    juce::MemoryInputStream in (data, size, false);
    juce::MidiFile midi;
    if (! midi.readFrom (in, false))
    {
        problem = "its tracks are damaged";
        return std::nullopt;
    }
    const double ticksPerQuarter = (double) midi.getTimeFormat();

    // The same events once in ticks and once in seconds, through the tempo map of all tracks.
    juce::MidiFile inSeconds (midi);
    inSeconds.convertTimestampTicksToSeconds();

    MidiFileContents contents;
    contents.firstTempo = firstTempoOf (midi);
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        const auto& ticks = *midi.getTrack (t);
        const auto& seconds = *inSeconds.getTrack (t);
        for (int i = 0; i < ticks.getNumEvents(); ++i)
        {
            const auto& message = ticks.getEventPointer (i)->message;
            const int length = message.getRawDataSize();
            const auto* raw = message.getRawData();
            if (length < 2 || length > 3 || raw[0] < 0x80 || raw[0] >= 0xf0)
                continue;   // only channel messages play into Korvane
            MidiFileEvent event;
            event.quarterNotes = message.getTimeStamp() / ticksPerQuarter;
            event.seconds = seconds.getEventPointer (i)->message.getTimeStamp();
            event.size = length;
            std::copy (raw, raw + length, event.bytes.begin());
            contents.events.push_back (event);
        }
    }
    std::stable_sort (contents.events.begin(), contents.events.end(),
                      [] (const MidiFileEvent& a, const MidiFileEvent& b) { return a.quarterNotes < b.quarterNotes; });
    return contents;
}

std::optional<MidiFileContents> readMidiFile (const juce::File& file, juce::String& problem, FileIdentity* identity)
{
    juce::MemoryBlock bytes;
    if (! readSmallFile (file, largestMidiFile, "a MIDI file", bytes, problem, identity))
        return std::nullopt;
    return readMidiFile (bytes.getData(), bytes.getSize(), problem);
}

} // namespace korvane
