/*
 * Holds an audio file in memory at the device rate and plays it round in a loop. prepare does the
 * reading, the bounds checks and the rate conversion on whichever thread calls it, and install
 * puts the result into `next` under swapLock. On the audio thread, read swaps `next` into `loop`
 * at the requested point and copies from it through copyFromLoop. Background loads number each
 * request and leave their result in `finished` under a mutex. handleAsyncUpdate installs a result
 * on the message thread only when it belongs to the newest request.
 */
#include "standalone/LoopedFileSource.h"

#include "audiofile/AudioFileOpener.h"

#include <cmath>

namespace korvane
{

LoopedFileSource::LoopedFileSource() = default;

LoopedFileSource::~LoopedFileSource()
{
    // Jobs are stopped and waited for first, then any update they triggered is cancelled, so no
    // callback runs after destruction.
    worker.removeAllJobs (true, -1);
    cancelPendingUpdate();
}

LoopedFileSource::Prepared LoopedFileSource::prepare (const juce::File& file, double sampleRate)
{
    Prepared result;
    result.file = file;
    const auto name = file.getFileName();
    // refuse moves the partly filled result out, with the file name leading the reason.
    const auto refuse = [&] (const juce::String& why) { result.error = "cannot open " + name + ": " + why; return std::move (result); };

    if (file.isDirectory())
        return refuse ("it is a folder");
    if (! file.existsAsFile())
        return refuse ("no such file");
    // This test also rejects NaN and infinity, which would make the ratio below meaningless.
    if (! (sampleRate > 0.0 && std::isfinite (sampleRate)))
        return refuse ("no audio device is running");

    auto opened = openAudioFile (file);
    if (opened.reader == nullptr)
        return refuse (opened.problem);
    auto& reader = *opened.reader;

    const double fileRate = reader.sampleRate;
    const auto length = reader.lengthInSamples;   // at least one frame: openAudioFile refuses a file without audio

    // What memory holds: the file as read, and the loop at the device's rate. Both are bounded
    // before anything is allocated.
    const int channels = juce::jmin (2, (int) reader.numChannels);
    const double ratio = fileRate / sampleRate;
    // Example: a 44100 Hz file of 44100 frames on a 48000 Hz device has a ratio of 0.91875 and
    // becomes 48000 frames. At least one frame is always kept.
    const auto converted = juce::jmax ((juce::int64) 1, (juce::int64) std::llround ((double) length / ratio));
    const auto bytesFor = [channels] (juce::int64 frames) { return frames * channels * (juce::int64) sizeof (float); };
    if ((double) length / fileRate > maxSeconds)
        return refuse ("longer than 10 minutes");
    // Both the file as read and the converted loop are checked, since either one can be the
    // larger.
    if (bytesFor (length) > maxBytes || bytesFor (converted) > maxBytes)
        return refuse ("too large to hold in memory (a loop holds at most "
                       + juce::String (maxBytes / (1024 * 1024)) + " MB of audio)");

    // The first two channels (a mono file is played on both).
    juce::AudioBuffer<float> original (channels, (int) length);
    // For a mono file only the left channel is read; copyFromLoop later plays it on both sides.
    if (! reader.read (&original, 0, (int) length, 0, true, channels > 1))
        return refuse ("the file ends early or is damaged");

    auto next = std::make_unique<Loop>();
    if (fileRate == sampleRate)
    {
        next->audio = std::move (original);
    }
    else
    {
        next->audio.setSize (channels, (int) converted);
        for (int c = 0; c < channels; ++c)
        {
            juce::LagrangeInterpolator interpolator;
            // Each channel gets a fresh interpolator, so no state carries from one channel into
            // the next.
            interpolator.process (ratio, original.getReadPointer (c), next->audio.getWritePointer (c), (int) converted,
                                  (int) length, 0);
        }
    }

    // Every sample is checked here, so the audio thread is never handed NaN or infinity.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < next->audio.getNumSamples(); ++i)
            if (! std::isfinite (next->audio.getSample (c, i)))
                return refuse ("it holds samples that are not numbers");

    result.loop = std::move (next);
    return result;
}

void LoopedFileSource::install (Prepared& prepared)
{
    {
        const juce::SpinLock::ScopedLockType lock (swapLock);
        // What waited in `next` (a loop played before, or a newer load not yet started) is
        // freed with `prepared`, on the message thread.
        std::swap (next, prepared.loop);
        // nextIsNew tells read that `next` holds a loop still to start, not the one played before.
        nextIsNew = true;
    }
    loadedFile = prepared.file;
}

juce::String LoopedFileSource::load (const juce::File& file, double sampleRate)
{
    auto prepared = prepare (file, sampleRate);
    if (prepared.error.isEmpty())
        install (prepared);
    return prepared.error;
}

void LoopedFileSource::loadInBackground (const juce::File& file, double sampleRate)
{
    // Requests are compared by number in handleAsyncUpdate, so an older result that arrives is
    // recognised and dropped.
    const int request = ++latestRequest;
    loading = true;
    worker.removeAllJobs (false, 0); // requests not yet started are out of date
    worker.addJob ([this, file, sampleRate, request]
    {
        auto prepared = std::make_unique<Prepared> (prepare (file, sampleRate));
        prepared->request = request;
        {
            const std::lock_guard<std::mutex> lock (finishedLock);
            // Only one result is kept. The single worker thread runs jobs in order, so a newer
            // result replaces an older one.
            finished = std::move (prepared);
        }
        triggerAsyncUpdate();
    });
}

void LoopedFileSource::handleAsyncUpdate()
{
    std::unique_ptr<Prepared> done;
    {
        const std::lock_guard<std::mutex> lock (finishedLock);
        done = std::move (finished);
    }
    // The pointer is null when the update fires with no stored result, for instance after
    // finishBackgroundLoad has already handled it.
    if (done == nullptr || done->request != latestRequest)
        return; // a newer request is on its way
    loading = false;
    if (done->error.isEmpty())
        install (*done);
    if (onLoadFinished)
        onLoadFinished (done->file, done->error);
}

void LoopedFileSource::finishBackgroundLoad()
{
    // Polls until the single worker has no job left, then handles the pending update on this
    // thread instead of waiting for the message loop.
    while (worker.getNumJobs() > 0)
        juce::Thread::sleep (1);
    handleUpdateNowIfNeeded();
}

bool LoopedFileSource::read (juce::AudioBuffer<float>& buffer, int numSamples, bool restart, int switchAt) noexcept
{
    // The lock is only tried, never waited for. A block that meets install returns false, and the
    // caller plays silence.
    const juce::SpinLock::ScopedTryLockType lock (swapLock);
    if (! lock.isLocked() || numSamples <= 0 || buffer.getNumChannels() < 1)
        return false;
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());

    const auto switchToNext = [this]
    {
        std::swap (loop, next);
        nextIsNew = false;
        readPosition = 0;
    };

    // A waiting loop starts at once in three cases: when nothing plays, on restart, or when the
    // switch point is at or before the block's start.
    if (nextIsNew && (loop == nullptr || restart || switchAt <= 0))
        switchToNext();
    if (loop == nullptr)
        return false;
    // restart rewinds even an unchanged loop. A read position left beyond the end of a shorter
    // loop is also brought back to zero.
    if (restart || readPosition >= loop->audio.getNumSamples())
        readPosition = 0;

    // Example: switchAt 100 in a 512-sample block plays 100 samples of the old loop, then 412 of
    // the new one from its start.
    if (nextIsNew && switchAt < numSamples)
    {
        copyFromLoop (buffer, 0, switchAt);
        switchToNext();
        copyFromLoop (buffer, switchAt, numSamples - switchAt);
    }
    else
    {
        copyFromLoop (buffer, 0, numSamples);
    }
    return true;
}

void LoopedFileSource::copyFromLoop (juce::AudioBuffer<float>& buffer, int offset, int length) noexcept
{
    const auto& audio = loop->audio;
    const int loopLength = audio.getNumSamples();
    const int outChannels = juce::jmin (2, buffer.getNumChannels());
    for (int done = 0; done < length;)
    {
        // Each pass copies up to the loop's end and then wraps, so a loop shorter than the block
        // repeats as often as needed.
        const int n = juce::jmin (length - done, loopLength - readPosition);
        for (int c = 0; c < outChannels; ++c)
            buffer.copyFrom (c, offset + done, audio, juce::jmin (c, audio.getNumChannels() - 1), readPosition, n);
        done += n;
        readPosition += n;
        if (readPosition >= loopLength)
            readPosition = 0;
    }
}

} // namespace korvane
