/*
 * Opens the render's input, either an audio file or the built-in demo. Then it opens the output as
 * a WAV writer on a hidden temporary file, and afterwards moves that file into place. Each step
 * fills the RenderInput or RenderOutput it is given and returns an empty RenderStep, or a
 * RenderFailure with an exit code and message. openRenderOutput takes its sample rate and channel
 * count from the input, and finishRenderOutput needs the writer that openRenderOutput made.
 */
#include "render/RenderFiles.h"
#include "render/RenderJob.h"
#include "audiofile/AudioFileOpener.h"

namespace korvane
{

RenderStep fileError (std::string message) { return RenderFailure { RenderExit::fileError, std::move (message) }; }
RenderStep usageError (std::string message) { return RenderFailure { RenderExit::usageError, std::move (message) }; }

std::string quoted (const juce::File& f) { return "'" + f.getFullPathName().toStdString() + "'"; }

RenderStep openRenderInput (const RenderOptions& options, double tempo, RenderInput& input)
{
    // The demo's rate comes from the options; for a file it is replaced below by the file's own
    // rate.
    input.sampleRate = options.demoSampleRate;
    // An empty input path selects the demo, which keeps the default of two channels from
    // RenderInput.
    if (options.inputPath.empty())
    {
        input.demo = std::make_unique<DemoSignal> (input.sampleRate, tempo);
        input.totalSamples = input.demo->getLengthInSamples();
        return std::nullopt;
    }

    // A relative path resolves against the working directory.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (options.inputPath));
    input.file = file;
    // Only a regular file is opened, and its header is checked against its real length first:
    // the renderer never writes audio that the input does not hold.
    auto opened = openAudioFile (file);
    if (opened.reader == nullptr)
        return fileError ("cannot read " + quoted (file) + ": " + opened.problem.toStdString());
    input.identity = opened.identity;
    input.reader = std::move (opened.reader);
    input.channels = (int) input.reader->numChannels;
    input.sampleRate = input.reader->sampleRate;
    input.totalSamples = input.reader->lengthInSamples;
    // The channel check comes after the reader is stored in input, so the reader stays owned even
    // when this step fails.
    if (input.channels > 2)
        return fileError ("cannot render " + quoted (file) + ": it has " + std::to_string (input.channels)
                          + " channels; only mono and stereo files are rendered");
    return std::nullopt;
}

RenderStep openRenderOutput (const RenderOptions& options, const RenderInput& input, const std::vector<ReadFile>& readFiles,
                             RenderOutput& output)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (options.outputPath));
    output.file = file;
    // By identity: the output may name a file the render reads through a link, a hard link or
    // another spelling of its path.
    const auto target = FileIdentity::of (file);
    for (const auto& read : readFiles)
        if (target == read.identity)
            return usageError ("refusing to overwrite " + read.role + " " + quoted (read.file) + "; choose another --output");
    // These checks give specific messages before any temporary file is made; write access is asked
    // only of a file that already exists.
    if (file.isDirectory())
        return fileError ("cannot write " + quoted (file) + ": it is a folder");
    if (! file.getParentDirectory().isDirectory())
        return fileError ("cannot write " + quoted (file) + ": folder " + quoted (file.getParentDirectory()) + " does not exist");
    if (file.exists() && ! file.hasWriteAccess())
        return fileError ("cannot write " + quoted (file) + ": permission denied");

    output.temporary = std::make_unique<juce::TemporaryFile> (file, juce::TemporaryFile::useHiddenFile);
    auto stream = std::make_unique<juce::FileOutputStream> (output.temporary->getFile());
    if (! stream->openedOk())
        return fileError ("cannot write " + quoted (file) + ": " + stream->getStatus().getErrorMessage().toStdString());
    // The stream is passed as a raw pointer. If no writer is made, the unique_ptr still holds the
    // stream and frees it on return.
    output.writer.reset (juce::WavAudioFormat().createWriterFor (stream.get(), input.sampleRate, (unsigned int) input.channels, 32, {}, 0));
    if (output.writer == nullptr)
        return fileError ("cannot write " + quoted (file) + ": unsupported sample rate or channel count");
    stream.release(); // the writer owns it now
    return std::nullopt;
}

RenderStep finishRenderOutput (RenderOutput& output)
{
    // The writer is destroyed before the move so that its stream is closed. If the flush or the
    // move fails, the earlier output stays in place.
    const bool flushed = output.writer->flush();
    output.writer.reset();
    if (! flushed || ! output.temporary->overwriteTargetFileWithTemporary())
        return fileError ("cannot write " + quoted (output.file) + ": could not complete the file");
    return std::nullopt;
}

} // namespace korvane
