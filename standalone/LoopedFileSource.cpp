#include "standalone/LoopedFileSource.h"

#include <cmath>

namespace korvane
{

LoopedFileSource::LoopedFileSource()
{
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
}

LoopedFileSource::~LoopedFileSource() = default;

juce::String LoopedFileSource::load (const juce::File& file, double sampleRate)
{
    const auto name = file.getFileName();
    if (file.isDirectory())
        return "cannot open " + name + ": it is a folder";
    if (! file.existsAsFile())
        return "cannot open " + name + ": no such file";
    if (! (sampleRate > 0.0 && std::isfinite (sampleRate)))
        return "cannot open " + name + ": no audio device is running";

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return "cannot open " + name + ": not a WAV or AIFF audio file";

    const double fileRate = reader->sampleRate;
    const auto length = reader->lengthInSamples;
    if (reader->numChannels < 1 || ! (fileRate >= 1000.0 && fileRate <= 1.0e6) || length < 0)
        return "cannot open " + name + ": its header is damaged";
    if (length == 0)
        return "cannot open " + name + ": it holds no audio";
    if ((double) length / fileRate > maxSeconds)
        return "cannot open " + name + ": longer than 10 minutes";

    // The first two channels (a mono file is played on both).
    const int channels = juce::jmin (2, (int) reader->numChannels);
    juce::AudioBuffer<float> original (channels, (int) length);
    if (! reader->read (&original, 0, (int) length, 0, true, channels > 1))
        return "cannot open " + name + ": the file ends early or is damaged";

    auto next = std::make_unique<Loop>();
    if (fileRate == sampleRate)
    {
        next->audio = std::move (original);
    }
    else
    {
        const double ratio = fileRate / sampleRate;
        const int converted = juce::jmax (1, (int) std::llround ((double) length / ratio));
        next->audio.setSize (channels, converted);
        for (int c = 0; c < channels; ++c)
        {
            juce::LagrangeInterpolator interpolator;
            interpolator.process (ratio, original.getReadPointer (c), next->audio.getWritePointer (c), converted,
                                  (int) length, 0);
        }
    }

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < next->audio.getNumSamples(); ++i)
            if (! std::isfinite (next->audio.getSample (c, i)))
                return "cannot open " + name + ": it holds samples that are not numbers";

    {
        const juce::SpinLock::ScopedLockType lock (swapLock);
        std::swap (loop, next);
        fresh = true;
    }
    loadedFile = file;
    // The loop played before is freed here, on the message thread.
    return {};
}

bool LoopedFileSource::reloadAt (double sampleRate)
{
    const auto file = getFile();
    return file != juce::File() && load (file, sampleRate).isEmpty();
}

bool LoopedFileSource::read (juce::AudioBuffer<float>& buffer, int numSamples, bool restart) noexcept
{
    const juce::SpinLock::ScopedTryLockType lock (swapLock);
    if (! lock.isLocked() || loop == nullptr || numSamples <= 0 || buffer.getNumChannels() < 1)
        return false;

    const auto& audio = loop->audio;
    const int length = audio.getNumSamples();
    if (restart || fresh || readPosition >= length)
        readPosition = 0;
    fresh = false;

    const int outChannels = juce::jmin (2, buffer.getNumChannels());
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());
    for (int done = 0; done < numSamples;)
    {
        const int n = juce::jmin (numSamples - done, length - readPosition);
        for (int c = 0; c < outChannels; ++c)
            buffer.copyFrom (c, done, audio, juce::jmin (c, audio.getNumChannels() - 1), readPosition, n);
        done += n;
        readPosition += n;
        if (readPosition >= length)
            readPosition = 0;
    }
    return true;
}

} // namespace korvane
