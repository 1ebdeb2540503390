/*
 * Runs the command-line render. It parses the options and answers help, version and the two
 * listing requests. It then sets up a processor from the optional state, preset and parameters,
 * reads the MIDI file and the input, and runs the processor block by block into the output file.
 * Each stage returns a RenderFailure, which runRenderJob prints with the tool's prefix and returns
 * as the exit code. The MIDI file is read before the input and the play head because its tempo may
 * set theirs, and every file read is gathered in readFiles before the output is opened, so the
 * output is checked against all of them.
 */
#include "render/RenderJob.h"
#include "render/RenderFiles.h"
#include "render/RenderMidi.h"
#include "render/RenderOptions.h"
#include "render/RenderPlayHead.h"
#include "render/RenderProgress.h"
#include "plugin/KorvaneAudioProcessor.h"
#include "processor/PlainNumber.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace korvane
{

namespace
{
    // The largest --state file read: a state chunk is a few tens of kilobytes.
    constexpr juce::int64 largestStateFile = 16 * 1024 * 1024;

    // Prints, for each registered parameter, its name, its default value formatted by PlainNumber
    // with 6 as the precision argument, and the text getParameterText gives.
    void listParameters (KorvaneAudioProcessor& processor, std::ostream& out)
    {
        auto& list = processor.getParameterList();
        for (int i = 0; i < PluginParameterList::numRegistered; ++i)
            out << list.getParameterName (i) << "  default " << PlainNumber::format (list.getParameterDefaultValue (i), 6)
                << " (" << list.getParameterText (i) << ")\n";
    }

    void listPresets (KorvaneAudioProcessor& processor, std::ostream& out)
    {
        for (const auto& name : processor.getFactoryPresetNames())
            out << "factory  " << name << "\n";
        for (const auto& name : processor.getUserPresetNames())
            out << "user     " << name << "\n";
    }

    juce::AudioProcessor::BusesLayout layoutFor (int channels)
    {
        // Any count other than 1 asks for stereo; the input and output buses share the set.
        // openRenderInput has already refused counts above 2.
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        return layout;
    }

    // A saved state chunk first, then a preset, then the parameters --set names (checked before
    // any file is touched), as indices with their values.
    RenderStep setUpProcessor (KorvaneAudioProcessor& processor, const RenderOptions& options, const ProductIdentity& identity,
                               std::vector<std::pair<int, float>>& parameterValues, std::vector<ReadFile>& readFiles)
    {
        if (! options.statePath.empty())
        {
            const auto stateFile = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (options.statePath));
            // The identity starts empty; readSmallFile fills it through the pointer, and it is
            // later compared against the output.
            ReadFile read { "the state file", stateFile, {} };
            juce::MemoryBlock chunk;
            juce::String problem;
            if (! readSmallFile (stateFile, largestStateFile, "a state file", chunk, problem, &read.identity))
                return fileError ("cannot read state file " + quoted (stateFile) + ": " + problem.toStdString());
            // The file joins readFiles only after a successful read.
            readFiles.push_back (read);
            // The plug-in's own reader decides, with the limits it applies to what hosts hand it.
            if (! processor.restoreState (chunk.getData(), (int) chunk.getSize()))
                return fileError ("cannot use " + quoted (stateFile) + ": not a " + identity.name.toStdString()
                                  + " state chunk, or a damaged one");
        }

        if (! options.presetName.empty())
        {
            const juce::String wanted (options.presetName);
            // A factory preset wins over a user preset of the same name.
            const int factoryIndex = processor.getFactoryPresetNames().indexOf (wanted);
            if (factoryIndex >= 0)
                processor.loadFactoryPreset (factoryIndex);
            else if (processor.getUserPresetNames().contains (wanted))
                processor.loadUserPreset (wanted);
            else
                return usageError ("unknown preset '" + options.presetName + "' (see --list-presets)");
        }

        if (options.followHostPosition)
            processor.setFollowHostPosition (true);

        for (const auto& [name, value] : options.parameterValues)
        {
            // Values are only collected here. renderBlocks applies them after the bus layout and
            // the rate are set, so they override whatever the state chunk or the preset gave.
            const int index = processor.getParameterList().indexOf (juce::String (name));
            if (index < 0)
                return usageError ("unknown parameter name '" + name + "' (see --list-parameters)");
            parameterValues.emplace_back (index, value);
        }
        return std::nullopt;
    }

    // --lowest-key, --midi-channel, --switch-timing and --key-mode over what a state chunk or the
    // defaults gave.
    void applyMidiSettings (KorvaneAudioProcessor& processor, const RenderOptions& options)
    {
        auto settings = processor.getMidiPatternSettings();
        // A negative option means it was not given, so the setting already in place stays.
        if (options.lowestKey >= 0)
            settings.lowestKey = options.lowestKey;
        if (options.midiChannel >= 0)
            settings.channel = options.midiChannel;
        if (options.switchTiming >= 0)
            settings.timing = static_cast<PatternSwitchTiming> (options.switchTiming);
        if (options.keyMode >= 0)
            settings.keyMode = static_cast<PatternKeyMode> (options.keyMode);
        processor.setMidiPatternSettings (settings);
    }

    // Runs the processor over the whole input in blocks, as a host would, into the output.
    RenderStep renderBlocks (KorvaneAudioProcessor& processor, const RenderOptions& options, RenderInput& input, RenderOutput& output,
                             RenderPlayHead& playHead, const std::vector<std::pair<int, float>>& parameterValues,
                             const RenderEnvironment& environment, RenderMidiTrack* midiTrack, std::ostream& err)
    {
        const int blockSize = options.blockSize;
        const int channels = input.channels;
        // The bus layout follows the input, so a mono file is processed as mono.
        if (! processor.setBusesLayout (layoutFor (channels)))
            return fileError ("the processor does not accept " + std::to_string (channels) + " channels");
        processor.setRateAndBufferSizeDetails (input.sampleRate, blockSize);
        for (const auto& [index, value] : parameterValues)
            processor.getParameterList().setParameter (index, value);

        processor.setPlayHead (&playHead);
        processor.prepareToPlay (input.sampleRate, blockSize);
        // The output noise is seeded only when a seed was given.
        if (options.seedGiven)
            processor.seedOutputNoise (options.seed);

        // One buffer is allocated up front; each block's view refers to its memory without copying
        // samples.
        juce::AudioBuffer<float> block (channels, blockSize);
        juce::MidiBuffer midi;
        RenderProgress progress (err, input.totalSamples, input.sampleRate, environment.stderrIsTerminal, options.quiet);

        for (juce::int64 done = 0; done < input.totalSamples;)
        {
            // The interrupt flag is checked once per block, before reading. Only the temporary
            // file has been written, so the output file is left as it was.
            if (environment.interruptRequested != nullptr && environment.interruptRequested->load())
            {
                progress.finish();
                return RenderFailure { RenderExit::interrupted, "interrupted; " + quoted (output.file) + " was not written" };
            }

            // A block ends where the transport loops, as in a DAW.
            const int n = (int) std::min<juce::int64> ({ (juce::int64) blockSize, input.totalSamples - done, playHead.samplesBeforeLoopEnd() });
            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), channels, n);
            if (input.reader != nullptr)
            {
                // Reads n samples starting at file sample done; a false return ends the render
                // with a file error.
                if (! input.reader->read (&view, 0, n, done, true, true))
                    return fileError ("cannot read " + quoted (input.file) + ": the file ends early or is damaged");
            }
            else
            {
                input.demo->render (view, n);
            }

            if (midiTrack != nullptr)
                midiTrack->fill (midi, done, n);
            // The block is processed in place: the view holds the input before processBlock and
            // the output after it, and the output is what gets written.
            processor.processBlock (view, midi);
            if (! output.writer->writeFromAudioSampleBuffer (view, 0, n))
                return fileError ("cannot write " + quoted (output.file) + ": write failed (disk full?)");

            // The play head advances by the same n as the audio, keeping the transport in step
            // with the samples written.
            playHead.advance (n);
            done += n;
            progress.update (done);
        }
        progress.finish();
        processor.releaseResources();
        processor.setPlayHead (nullptr);
        return std::nullopt;
    }
}

int runRenderJob (const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const RenderEnvironment& environment)
{
    // Every failure goes through here: one line on err with the tool's prefix, and its code as the
    // exit status.
    auto fail = [&err] (const RenderFailure& failure)
    {
        err << "korvane-render: " << failure.message << "\n";
        return failure.code;
    };

    const auto parsed = parseRenderOptions (args);
    if (! parsed.error.empty())
        return fail ({ RenderExit::usageError, parsed.error });
    const auto& options = parsed.options;
    // Help is checked before version, and both return before a processor is made.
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
    // With a MIDI file the plug-in plays its patterns from MIDI, as Korvane MIDI does.
    auto identity = environment.identity;
    if (! options.midiPath.empty())
        identity.playsPatternsFromMidi = true;
    auto processor = std::make_unique<KorvaneAudioProcessor> (
        ProcessorSetup { identity, SettingsFile::readOnly (SettingsFile::defaultLocation()) });
    // The listings return before any state, preset or parameter option is applied.
    if (options.listParameters)
    {
        listParameters (*processor, out);
        return RenderExit::ok;
    }
    if (options.listPresets)
    {
        listPresets (*processor, out);
        return RenderExit::ok;
    }

    std::vector<std::pair<int, float>> parameterValues;
    std::vector<ReadFile> readFiles;
    // The unmodified identity is passed; setUpProcessor uses only its name, in the state-file
    // message.
    if (const auto failure = setUpProcessor (*processor, options, environment.identity, parameterValues, readFiles))
        return fail (*failure);

    applyMidiSettings (*processor, options);

    // The MIDI file first: without --tempo its own tempo is the transport's, and the demo's four
    // bars are four bars at that tempo.
    double tempo = options.tempo;
    MidiFileContents midiFile;
    if (! options.midiPath.empty())
    {
        ReadFile read;
        if (const auto failure = readRenderMidi (options, midiFile, read))
            return fail (*failure);
        readFiles.push_back (read);
        for (const auto& warning : midiFile.warnings)
            err << "korvane-render: warning: MIDI file " << quoted (read.file) << ": " << warning << "\n";
        // Without a given tempo, the MIDI file's first tempo replaces the option's value for the
        // demo, the MIDI track and the play head.
        if (! options.tempoGiven)
            tempo = midiFile.firstTempo;
    }

    RenderInput input;
    if (const auto failure = openRenderInput (options, tempo, input))
        return fail (*failure);
    // Only a real input file joins readFiles; the demo has no file to protect.
    if (input.reader != nullptr)
        readFiles.push_back ({ "the input file", input.file, input.identity });
    // An empty file, or a demo whose bar length rounds to zero samples, stops here before the
    // output is opened, so no empty result replaces an existing file.
    if (input.totalSamples <= 0)
        return fail ({ RenderExit::fileError, "nothing to render: the result would hold no audio" });

    std::unique_ptr<RenderMidiTrack> midiTrack;
    if (! options.midiPath.empty())
        midiTrack = std::make_unique<RenderMidiTrack> (midiFile, tempo, options.startPosition, input.sampleRate);

    RenderPlayHead playHead (tempo, options.startPosition, options.playing, input.sampleRate);
    // setLoop returns false for a loop shorter than one sample; this is reported before the output
    // is touched.
    if (options.loop && ! playHead.setLoop (options.loopStart, options.loopEnd))
        return fail ({ RenderExit::usageError, "the loop is shorter than one sample at this tempo and sample rate" });

    RenderOutput output;
    // Opened only after every read file is in readFiles.
    if (const auto failure = openRenderOutput (options, input, readFiles, output))
        return fail (*failure);
    if (const auto failure = renderBlocks (*processor, options, input, output, playHead, parameterValues, environment,
                                           midiTrack.get(), err))
        return fail (*failure);
    if (const auto failure = finishRenderOutput (output))
        return fail (*failure);

    // The summary goes to out and errors to err; quiet suppresses the summary here and is also
    // passed to the progress display.
    if (! options.quiet)
        out << "korvane-render: wrote " << quoted (output.file) << " (" << input.totalSamples << " samples, "
            << input.channels << (input.channels == 1 ? " channel, " : " channels, ") << input.sampleRate << " Hz)\n";
    return RenderExit::ok;
}

} // namespace korvane
