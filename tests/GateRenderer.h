// Renders audio through KorvaneAudioProcessor the way a host does: block by block, with a play
// head that reports a tempo and a position advancing with the blocks.
#pragma once

#include "entry/ThisPlugin.h"
#include "plugin/KorvaneAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace korvane::testing
{

// A play head whose report the test sets for each block.
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> position;

    juce::Optional<PositionInfo> getPosition() const override { return position; }

    static PositionInfo playingAt (double bpm, double ppq, bool playing = true)
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature {});
        return info;
    }
};

class GateRenderer
{
public:
    explicit GateRenderer (double rate = 48000.0, int channels = 2, int block = 512, ProcessorSetup setup = thisPlugin::setup())
        : processor (std::move (setup)), sampleRate (rate), numChannels (channels), blockSize (block)
    {
        processor.setPlayConfigDetails (channels, channels, rate, block);
        processor.prepareToPlay (rate, block);
        processor.setPlayHead (&playHead);
    }

    void set (const juce::String& name, float value)
    {
        auto& list = processor.getParameterList();
        const int index = list.indexOf (name);
        jassert (index >= 0);
        list.setParameter (index, value);
    }

    // A pattern A of the given step types (codes as parameter values) and volumes.
    void setSteps (const std::vector<float>& types, const std::vector<float>& volumes = {})
    {
        for (int s = 0; s < 16; ++s)
        {
            set (PluginParameterList::stepLengthName (s + 1, 0), s < (int) types.size() ? types[(size_t) s] : 0.125f);
            if (! volumes.empty())
                set (PluginParameterList::stepVolumeName (s + 1, 0), s < (int) volumes.size() ? volumes[(size_t) s] : 1.0f);
        }
    }

    // Envelope with no attack, hold, decay or release beyond the minimums, sustain 1, no swing.
    void setPlainEnvelope()
    {
        set ("Attack", 0.0f);
        set ("Hold", 0.0f);
        set ("Decay", 0.0f);
        set ("Sustain", 1.0f);
        set ("Release", 0.0f);
        set ("Swing", 0.0f);
    }

    // Before each block: sets the play head for a transport at bpm whose position advances
    // with the rendered samples from startPpq. Tests may replace it.
    std::function<void (TestPlayHead&, juce::int64 samplePosition, int blockLength)> beforeBlock;
    double bpm = 120.0;
    double startPpq = 0.0;
    bool playing = true;

    // MIDI handed to the processor with the block that holds each event's sample.
    std::vector<std::pair<juce::int64, juce::MidiMessage>> midiEvents;

    // Renders numSamples of the input signal (per channel and absolute sample index) and
    // returns the output channels.
    std::vector<std::vector<float>> render (juce::int64 numSamples,
                                            const std::function<float (int, juce::int64)>& input = [] (int, juce::int64) { return 1.0f; })
    {
        std::vector<std::vector<float>> out ((size_t) numChannels);
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;

        for (juce::int64 done = 0; done < numSamples;)
        {
            const int n = (int) std::min<juce::int64> (blockSize, numSamples - done);
            buffer.setSize (numChannels, n, false, false, true);
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (c, i, input (c, position + i));

            if (beforeBlock)
                beforeBlock (playHead, position, n);
            else
                playHead.position = TestPlayHead::playingAt (bpm, startPpq + (double) position * bpm / (60.0 * sampleRate), playing);

            midi.clear();
            for (const auto& [sample, message] : midiEvents)
                if (sample >= position && sample < position + n)
                    midi.addEvent (message, (int) (sample - position));

            processor.processBlock (buffer, midi);

            for (int c = 0; c < numChannels; ++c)
                out[(size_t) c].insert (out[(size_t) c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + n);
            position += n;
            done += n;
        }
        return out;
    }

    // The first sample at or after from whose magnitude exceeds the threshold, or -1.
    static juce::int64 firstAbove (const std::vector<float>& x, juce::int64 from, float threshold = 1.0e-4f)
    {
        for (auto i = (size_t) std::max<juce::int64> (0, from); i < x.size(); ++i)
            if (std::abs (x[i]) > threshold)
                return (juce::int64) i;
        return -1;
    }

    KorvaneAudioProcessor processor;
    TestPlayHead playHead;
    double sampleRate;
    int numChannels;
    int blockSize;
    juce::int64 position = 0;
};

// Output noise is at most this in magnitude.
constexpr float noiseBound = 0.00001f;

} // namespace korvane::testing
