#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvane
{

struct FileIdentity;

// A channel message of a Standard MIDI File, placed both in the file's musical time (quarter
// notes from its start) and in its clock time (seconds, through the file's tempo map).
struct MidiFileEvent
{
    double quarterNotes = 0.0;
    double seconds = 0.0;
    std::array<std::uint8_t, 3> bytes {};
    int size = 0;   // 2 (program change, channel pressure) or 3
};

struct MidiFileContents
{
    // Every channel message of every track, in time order (a note-on before a later one).
    std::vector<MidiFileEvent> events;
    // The file's first tempo, or 120 beats per minute when it sets none.
    double firstTempo = 120.0;
    // What the file does that the standard does not allow but that has one clear reading, which
    // was taken (running status after a meta event, events after a track's end marker or a track
    // without one, more tracks than the header announces): one sentence each, for the user.
    juce::StringArray warnings;
};

// Reads a Standard MIDI File of format 0 or 1 with its time in ticks per quarter note, as the
// standard describes it: chunks of unknown type are skipped, a longer header's extra bytes too,
// every system exclusive event (F0, and F7 for continuation packets and escapes) and meta event
// is skipped by its declared length. A file that is missing, too large, not a MIDI file, of
// format 2 or timed in SMPTE frames, or whose tracks are damaged (a length past the track's end,
// a number of more than four bytes, a status byte no MIDI file holds, a data byte of 0x80 or
// more, running status with no message before it, a tempo event that is not three bytes or is
// 0, fewer tracks than the header announces) is
// refused: nothing is returned and `problem` says why in words for the user, for a damaged track
// with the track's number and the byte of the file where the damage is.
std::optional<MidiFileContents> readMidiFile (const juce::File& file, juce::String& problem, FileIdentity* identity = nullptr);
std::optional<MidiFileContents> readMidiFile (const void* data, size_t size, juce::String& problem);

// The largest file read: a MIDI file of a song is a few hundred kilobytes at most.
constexpr juce::int64 largestMidiFile = 16 * 1024 * 1024;

} // namespace korvane
