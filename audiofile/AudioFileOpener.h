#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace korvane
{

// Opens a WAV or AIFF file for reading, after checking that the audio its header announces is
// really in the file. A header can claim far more than the file holds (an interrupted
// recording, a damaged copy); a reader asked for frames that are not there returns silence, so
// without this check a few kilobytes could become gigabytes of silence in memory or on disk.
struct OpenedAudioFile
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    // Empty when the reader is ready; otherwise why the file cannot be used, in words for the
    // user ("the file is shorter than its header says").
    juce::String problem;
};

// The lowest and highest sample rates a file may declare.
constexpr double lowestFileSampleRate = 1000.0;
constexpr double highestFileSampleRate = 1.0e6;

OpenedAudioFile openAudioFile (const juce::File& file);

// Where the sample frames of a WAV (RIFF or RF64) or AIFF file begin, found by walking its chunk
// headers; -1 when the stream is neither or has no audio data chunk.
juce::int64 findAudioDataStart (juce::InputStream& stream);

} // namespace korvane
