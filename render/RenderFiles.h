#pragma once

#include "audiofile/InputFile.h"
#include "render/DemoSignal.h"
#include "render/RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane
{

// A step of a render that went wrong: the exit code (RenderExit) and the one-line message.
struct RenderFailure
{
    int code;
    std::string message;
};
using RenderStep = std::optional<RenderFailure>;   // nothing: the step went well

RenderStep fileError (std::string message);
RenderStep usageError (std::string message);

// A file's full path in quotes, as the messages name files.
std::string quoted (const juce::File& file);

// A file the render reads (the audio input, the --midi file, the --state file): what it is
// called in a message and which file it is, so that the output never replaces it.
struct ReadFile
{
    std::string role;   // "the input file", "the MIDI file", "the state file"
    juce::File file;
    FileIdentity identity;
};

// What is rendered: an audio file (checked against what it really holds), or the demo at the
// given tempo.
struct RenderInput
{
    juce::File file;
    FileIdentity identity;
    std::unique_ptr<juce::AudioFormatReader> reader;
    std::unique_ptr<DemoSignal> demo;
    double sampleRate = 48000.0;
    int channels = 2;
    juce::int64 totalSamples = 0;
};

RenderStep openRenderInput (const RenderOptions& options, double tempo, RenderInput& input);

// Where the result goes: a 32-bit float WAV written to a hidden temporary file beside the
// output, which replaces the output only once complete, so that an error or an interruption
// leaves the output as it was. Never a file the render reads, also not through a link or under
// another name of the same file.
struct RenderOutput
{
    juce::File file;
    std::unique_ptr<juce::TemporaryFile> temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;
};

RenderStep openRenderOutput (const RenderOptions& options, const RenderInput& input, const std::vector<ReadFile>& readFiles,
                             RenderOutput& output);

// Completes the file and puts it in place of the old one.
RenderStep finishRenderOutput (RenderOutput& output);

} // namespace korvane
