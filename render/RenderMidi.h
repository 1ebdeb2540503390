#pragma once

#include "audiofile/MidiFileReader.h"
#include "render/RenderFiles.h"
#include "render/RenderOptions.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace korvane
{

// Reads the file --midi names; a file that cannot be read is a file error that says why, and so
// is a file whose own tempo the render would take (no --tempo) but that lies outside the tempos
// Korvane plays at. `read` receives which file it was.
RenderStep readRenderMidi (const RenderOptions& options, MidiFileContents& contents, ReadFile& read);

// A MIDI file's messages placed on the render's samples: the file's quarter notes on the
// transport's, from position 0 at the transport's tempo. Messages before the render's start
// position are handed over with its first sample, in their order.
class RenderMidiTrack
{
public:
    RenderMidiTrack() = default;
    RenderMidiTrack (const MidiFileContents& contents, double tempo, double startPosition, double sampleRate);

    // The messages of the block that starts startSample and is n samples long.
    void fill (juce::MidiBuffer& block, juce::int64 startSample, int n);

    struct Placed
    {
        juce::int64 sample = 0;
        MidiFileEvent event;
    };
    const std::vector<Placed>& getEvents() const noexcept { return events; }

private:
    std::vector<Placed> events;
    size_t next = 0;
};

} // namespace korvane
