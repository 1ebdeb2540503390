/*
 * Turns a --midi file into sample-stamped messages for the render. readRenderMidi loads and checks
 * the file, the constructor converts each message's quarter-note time to a sample index once, and
 * fill hands the messages out block by block. fill walks a cursor that only moves forward, so
 * blocks must be asked for in rising sample order.
 */
#include "render/RenderMidi.h"
#include "processor/PlainNumber.h"

#include <cmath>

namespace korvane
{

RenderStep readRenderMidi (const RenderOptions& options, MidiFileContents& contents, ReadFile& read)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (options.midiPath));
    read = { "the MIDI file", file, {} };
    juce::String problem;
    auto midi = readMidiFile (file, problem, &read.identity);
    if (! midi.has_value())
        return fileError ("cannot use MIDI file " + quoted (file) + ": " + problem.toStdString());
    // The file's tempo is checked only when it will be used, that is, when --tempo is absent; a
    // NaN tempo also fails these comparisons and is refused.
    if (! options.tempoGiven && ! (midi->firstTempo >= RenderOptions::minTempo && midi->firstTempo <= RenderOptions::maxTempo))
        return fileError ("cannot use MIDI file " + quoted (file) + ": its tempo of " + PlainNumber::formatFixed (midi->firstTempo, 2)
                          + " BPM is outside the 20 to 300 BPM Korvane plays at; give one with --tempo");
    contents = std::move (*midi);
    return std::nullopt;
}

RenderMidiTrack::RenderMidiTrack (const MidiFileContents& contents, double tempo, double startPosition, double sampleRate)
{
    // At 120 BPM and 48000 Hz this gives 24000 samples per quarter, so a message at quarter 2 with
    // --start 1 lands on sample 24000. A message at quarter 0.5 comes out at -12000 and is clamped
    // to sample 0.
    const double samplesPerQuarter = sampleRate * 60.0 / tempo;
    events.reserve (contents.events.size());
    for (const auto& e : contents.events)
    {
        const double at = std::round ((e.quarterNotes - startPosition) * samplesPerQuarter);
        // Far beyond any render: kept in range so that the conversion stays defined.
        const double held = std::clamp (at, 0.0, 9.0e18);
        events.push_back ({ (juce::int64) held, e });
    }
}

void RenderMidiTrack::fill (juce::MidiBuffer& block, juce::int64 startSample, int n)
{
    block.clear();
    for (; next < events.size() && events[next].sample < startSample + n; ++next)
    {
        const auto& placed = events[next];
        // A message stamped before this block, which can only be one clamped to 0, gets offset 0.
        // A message at sample 1000 in the block starting at 512 gets offset 488.
        block.addEvent (placed.event.bytes.data(), placed.event.size, (int) std::max<juce::int64> (0, placed.sample - startSample));
    }
}

} // namespace korvane
