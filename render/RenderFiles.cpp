#include "render/RenderFiles.h"
#include "render/RenderJob.h"
#include "audiofile/AudioFileOpener.h"

#include <sys/stat.h>

namespace korvane
{

namespace
{
    // Whether two paths name the same file (also through links).
    bool isSameFile (const juce::File& a, const juce::File& b)
    {
        struct stat sa {}, sb {};
        if (stat (a.getFullPathName().toRawUTF8(), &sa) != 0 || stat (b.getFullPathName().toRawUTF8(), &sb) != 0)
            return a == b;
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
}

RenderStep fileError (std::string message) { return RenderFailure { RenderExit::fileError, std::move (message) }; }
RenderStep usageError (std::string message) { return RenderFailure { RenderExit::usageError, std::move (message) }; }

std::string quoted (const juce::File& f) { return "'" + f.getFullPathName().toStdString() + "'"; }

RenderStep openRenderInput (const RenderOptions& options, RenderInput& input)
{
    input.sampleRate = options.demoSampleRate;
    if (options.inputPath.empty())
    {
        input.demo = std::make_unique<DemoSignal> (input.sampleRate, options.tempo);
        input.totalSamples = input.demo->getLengthInSamples();
        return std::nullopt;
    }

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (options.inputPath));
    input.file = file;
    if (file.isDirectory())
        return fileError ("cannot read " + quoted (file) + ": it is a folder");
    if (! file.existsAsFile())
        return fileError ("cannot read " + quoted (file) + ": no such file");
    if (! file.hasReadAccess())
        return fileError ("cannot read " + quoted (file) + ": permission denied");
    // The header is checked against the file's real length first: the renderer never writes
    // audio that the input does not hold.
    auto opened = openAudioFile (file);
    if (opened.reader == nullptr)
        return fileError ("cannot read " + quoted (file) + ": " + opened.problem.toStdString());
    input.reader = std::move (opened.reader);
    input.channels = (int) input.reader->numChannels;
    input.sampleRate = input.reader->sampleRate;
    input.totalSamples = input.reader->lengthInSamples;
    if (input.channels < 1 || input.channels > 2)
        return fileError ("cannot render " + quoted (file) + ": it has " + std::to_string (input.channels)
                          + " channels; only mono and stereo files are supported");
    return std::nullopt;
}

RenderStep openRenderOutput (const RenderOptions& options, const RenderInput& input, RenderOutput& output)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (options.outputPath));
    output.file = file;
    if (input.file != juce::File() && (file == input.file || isSameFile (file, input.file)))
        return usageError ("refusing to overwrite the input file " + quoted (input.file) + "; choose another --output");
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
    output.writer.reset (juce::WavAudioFormat().createWriterFor (stream.get(), input.sampleRate, (unsigned int) input.channels, 32, {}, 0));
    if (output.writer == nullptr)
        return fileError ("cannot write " + quoted (file) + ": unsupported sample rate or channel count");
    stream.release(); // the writer owns it now
    return std::nullopt;
}

RenderStep finishRenderOutput (RenderOutput& output)
{
    const bool flushed = output.writer->flush();
    output.writer.reset();
    if (! flushed || ! output.temporary->overwriteTargetFileWithTemporary())
        return fileError ("cannot write " + quoted (output.file) + ": could not complete the file");
    return std::nullopt;
}

} // namespace korvane
