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
};

// Reads a Standard MIDI File of format 0 or 1 with its time in ticks per quarter note. A file
// that is missing, not a regular file (a folder, a pipe, a device), too large, not a MIDI file,
// damaged, of format 2 or timed in SMPTE frames is refused: nothing is returned and `problem`
// says why, in words for the user. `identity`, when given, receives which file was read.
std::optional<MidiFileContents> readMidiFile (const juce::File& file, juce::String& problem, FileIdentity* identity = nullptr);
std::optional<MidiFileContents> readMidiFile (const void* data, size_t size, juce::String& problem);

// The largest file read: a MIDI file of a song is a few hundred kilobytes at most.
constexpr juce::int64 largestMidiFile = 16 * 1024 * 1024;

} // namespace korvane
