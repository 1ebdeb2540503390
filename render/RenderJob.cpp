#include "render/RenderJob.h"
#include "render/DemoSignal.h"
#include "render/RenderOptions.h"
#include "render/RenderPlayHead.h"
#include "render/RenderProgress.h"
#include "audiofile/AudioFileOpener.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "processor/PlainNumber.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <sys/stat.h>

namespace korvane
{

namespace
{
    std::string quoted (const juce::File& f) { return "'" + f.getFullPathName().toStdString() + "'"; }

    // Whether two paths name the same file (also through links).
    bool isSameFile (const juce::File& a, const juce::File& b)
    {
        struct stat sa {}, sb {};
        if (stat (a.getFullPathName().toRawUTF8(), &sa) != 0 || stat (b.getFullPathName().toRawUTF8(), &sb) != 0)
            return a == b;
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }

    void listParameters (KorvaneAudioProcessor& processor, std::ostream& out)
    {
        auto& list = processor.getParameterList();
        for (int i = 0; i < PluginParameterList::numRegistered; ++i)
            out << list.getParameterName (i) << "  default " << PlainNumber::format (list.getParameterDefaultValue (i), 6)
                << " (" << list.getParameterText (i) << ")\n";
    }

    juce::AudioProcessor::BusesLayout layoutFor (int channels)
    {
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        return layout;
    }
}

int runRenderJob (const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const RenderEnvironment& environment)
{
    auto fail = [&err] (int code, const std::string& message)
    {
        err << "korvane-render: " << message << "\n";
        return code;
    };

    const auto parsed = parseRenderOptions (args);
    if (! parsed.error.empty())
        return fail (RenderExit::usageError, parsed.error);
    const auto& options = parsed.options;
    if (options.showHelp)
    {
        out << renderUsage();
        return RenderExit::ok;
    }
    if (options.showVersion)
    {
        out << "korvane-render " << environment.identity.version << "\n";
        return RenderExit::ok;
    }

    // The user's settings (where the user presets are) as they are: the renderer changes none.
    auto processor = std::make_unique<KorvaneAudioProcessor> (
        ProcessorSetup { environment.identity, SettingsFile::readOnly (SettingsFile::defaultLocation()) });
    if (options.listParameters)
    {
        listParameters (*processor, out);
        return RenderExit::ok;
    }

    if (options.listPresets)
    {
        for (const auto& name : processor->getFactoryPresetNames())
            out << "factory  " << name << "\n";
        for (const auto& name : processor->getUserPresetNames())
            out << "user     " << name << "\n";
        return RenderExit::ok;
    }

    // A saved state chunk first, then a preset, then single parameters.
    if (! options.statePath.empty())
    {
        const auto stateFile = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (options.statePath));
        juce::MemoryBlock chunk;
        if (! stateFile.existsAsFile() || stateFile.getSize() > 16 * 1024 * 1024 || ! stateFile.loadFileAsData (chunk))
            return fail (RenderExit::fileError, "cannot read state file " + quoted (stateFile));
        // The plug-in's own reader decides, with the limits it applies to what hosts hand it.
        if (! processor->restoreState (chunk.getData(), (int) chunk.getSize()))
            return fail (RenderExit::fileError, "cannot use " + quoted (stateFile) + ": not a "
                                                      + environment.identity.name.toStdString() + " state chunk, or a damaged one");
    }

    if (! options.presetName.empty())
    {
        const juce::String wanted (options.presetName);
        const int factoryIndex = processor->getFactoryPresetNames().indexOf (wanted);
        if (factoryIndex >= 0)
            processor->loadFactoryPreset (factoryIndex);
        else if (processor->getUserPresetNames().contains (wanted))
            processor->loadUserPreset (wanted);
        else
            return fail (RenderExit::usageError, "unknown preset '" + options.presetName + "' (see --list-presets)");
    }

    if (options.followHostPosition)
        processor->setFollowHostPosition (true);

    // Parameter names are checked before any file is touched.
    std::vector<std::pair<int, float>> parameterValues;
    for (const auto& [name, value] : options.parameterValues)
    {
        const int index = processor->getParameterList().indexOf (juce::String (name));
        if (index < 0)
            return fail (RenderExit::usageError, "unknown parameter name '" + name + "' (see --list-parameters)");
        parameterValues.emplace_back (index, value);
    }

    //==================================================================== input
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    std::unique_ptr<juce::AudioFormatReader> reader;
    std::unique_ptr<DemoSignal> demo;
    juce::File inputFile;
    double sampleRate = options.demoSampleRate;
    int channels = 2;
    juce::int64 totalSamples = 0;

    if (! options.inputPath.empty())
    {
        inputFile = cwd.getChildFile (juce::String (options.inputPath));
        if (inputFile.isDirectory())
            return fail (RenderExit::fileError, "cannot read " + quoted (inputFile) + ": it is a folder");
        if (! inputFile.existsAsFile())
            return fail (RenderExit::fileError, "cannot read " + quoted (inputFile) + ": no such file");
        if (! inputFile.hasReadAccess())
            return fail (RenderExit::fileError, "cannot read " + quoted (inputFile) + ": permission denied");
        // The header is checked against the file's real length first: the renderer never writes
        // audio that the input does not hold.
        auto opened = openAudioFile (inputFile);
        if (opened.reader == nullptr)
            return fail (RenderExit::fileError, "cannot read " + quoted (inputFile) + ": " + opened.problem.toStdString());
        reader = std::move (opened.reader);
        channels = (int) reader->numChannels;
        sampleRate = reader->sampleRate;
        totalSamples = reader->lengthInSamples;
        if (channels < 1 || channels > 2)
            return fail (RenderExit::fileError, "cannot render " + quoted (inputFile) + ": it has "
                                                    + std::to_string (channels) + " channels; only mono and stereo files are supported");
    }
    else
    {
        demo = std::make_unique<DemoSignal> (sampleRate, options.tempo);
        totalSamples = demo->getLengthInSamples();
    }

    RenderPlayHead playHead (options.tempo, options.startPosition, options.playing, sampleRate);
    if (options.loop && ! playHead.setLoop (options.loopStart, options.loopEnd))
        return fail (RenderExit::usageError, "the loop is shorter than one sample at this tempo and sample rate");

    //==================================================================== output
    const auto outputFile = cwd.getChildFile (juce::String (options.outputPath));
    if (inputFile != juce::File() && (outputFile == inputFile || isSameFile (outputFile, inputFile)))
        return fail (RenderExit::usageError, "refusing to overwrite the input file " + quoted (inputFile) + "; choose another --output");
    if (outputFile.isDirectory())
        return fail (RenderExit::fileError, "cannot write " + quoted (outputFile) + ": it is a folder");
    if (! outputFile.getParentDirectory().isDirectory())
        return fail (RenderExit::fileError, "cannot write " + quoted (outputFile) + ": folder "
                                                + quoted (outputFile.getParentDirectory()) + " does not exist");
    if (outputFile.exists() && ! outputFile.hasWriteAccess())
        return fail (RenderExit::fileError, "cannot write " + quoted (outputFile) + ": permission denied");

    // Everything is written to a hidden temporary file beside the output, which replaces the
    // output only once complete; an error or interruption leaves the output as it was.
    juce::TemporaryFile temporary (outputFile, juce::TemporaryFile::useHiddenFile);
    auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
    if (! stream->openedOk())
        return fail (RenderExit::fileError, "cannot write " + quoted (outputFile) + ": "
                                                + stream->getStatus().getErrorMessage().toStdString());
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        stream.get(), sampleRate, (unsigned int) channels, 32, {}, 0));
    if (writer == nullptr)
        return fail (RenderExit::fileError, "cannot write " + quoted (outputFile) + ": unsupported sample rate or channel count");
    stream.release(); // the writer owns it now

    //==================================================================== render
    const int blockSize = options.blockSize;
    if (! processor->setBusesLayout (layoutFor (channels)))
        return fail (RenderExit::fileError, "the processor does not accept " + std::to_string (channels) + " channels");
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    for (const auto& [index, value] : parameterValues)
        processor->getParameterList().setParameter (index, value);

    processor->setPlayHead (&playHead);
    processor->prepareToPlay (sampleRate, blockSize);
    if (options.seedGiven)
        processor->seedOutputNoise (options.seed);

    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    RenderProgress progress (err, totalSamples, sampleRate, environment.stderrIsTerminal, options.quiet);

    for (juce::int64 done = 0; done < totalSamples;)
    {
        if (environment.interruptRequested != nullptr && environment.interruptRequested->load())
        {
            progress.finish();
            return fail (RenderExit::interrupted, "interrupted; " + quoted (outputFile) + " was not written");
        }

        // A block ends where the transport loops, as in a DAW.
        const int n = (int) std::min<juce::int64> ({ (juce::int64) blockSize, totalSamples - done, playHead.samplesBeforeLoopEnd() });
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), channels, n);
        if (reader != nullptr)
        {
            if (! reader->read (&view, 0, n, done, true, true))
                return fail (RenderExit::fileError, "cannot read " + quoted (inputFile) + ": the file ends early or is damaged");
        }
        else
        {
            demo->render (view, n);
        }

        processor->processBlock (view, midi);
        if (! writer->writeFromAudioSampleBuffer (view, 0, n))
            return fail (RenderExit::fileError, "cannot write " + quoted (outputFile) + ": write failed (disk full?)");

        playHead.advance (n);
        done += n;
        progress.update (done);
    }
    progress.finish();
    processor->releaseResources();
    processor->setPlayHead (nullptr);

    const bool flushed = writer->flush();
    writer.reset();
    if (! flushed || ! temporary.overwriteTargetFileWithTemporary())
        return fail (RenderExit::fileError, "cannot write " + quoted (outputFile) + ": could not complete the file");

    if (! options.quiet)
        out << "korvane-render: wrote " << quoted (outputFile) << " (" << totalSamples << " samples, "
            << channels << (channels == 1 ? " channel, " : " channels, ") << sampleRate << " Hz)\n";
    return RenderExit::ok;
}

} // namespace korvane
