#pragma once

#include "audiofile/InputFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace korvane
{

// Opens a WAV or AIFF file for reading, after checking that the audio its header announces is
// really in the file. A header can claim far more than the file holds (an interrupted
// recording, a damaged copy); a reader asked for frames that are not there returns silence, so
// without this check a few kilobytes could become gigabytes of silence in memory or on disk.
//
// Only a regular file is opened (a named pipe or a device is refused at once, never waited on).
// A WAV file is read whatever the order of its chunks (its audio may stand before its format);
// one with no audio, with two format or two audio chunks, or whose format cannot be decoded is
// refused, and the message says what its header claims.
struct OpenedAudioFile
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    // Empty when the reader is ready; otherwise why the file cannot be used, in words for the
    // user ("the file is shorter than its header says").
    juce::String problem;
    // Which file was opened, when it was.
    FileIdentity identity;
};

// The lowest and highest sample rates a file may declare.
constexpr double lowestFileSampleRate = 1000.0;
constexpr double highestFileSampleRate = 1.0e6;
// The most channels a file may hold (the Standalone plays the first two, the renderer reads mono
// and stereo): far more than any recording has, few enough for the readers' frame buffers.
constexpr int highestFileChannelCount = 64;

OpenedAudioFile openAudioFile (const juce::File& file);

// Where the sample frames of a WAV (RIFF or RF64) or AIFF file begin, found by walking its chunk
// headers; -1 when the stream is neither or has no audio data chunk.
juce::int64 findAudioDataStart (juce::InputStream& stream);

} // namespace korvane
