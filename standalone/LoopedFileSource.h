#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <mutex>

namespace korvane
{

// An audio file (WAV or AIFF) held in memory at the device's rate and played round in a loop,
// as the Standalone's input.
//
// Files are read and converted on a background thread, so that a long or slow file never
// stalls the window; the loop playing before goes on until the new one is ready. The finished
// audio is handed to the audio thread by swapping a pointer under a spin lock that the audio
// thread only tries, so it never waits: in the rare block that meets a swap it reads silence.
class LoopedFileSource : private juce::AsyncUpdater
{
public:
    // Longer or larger files are refused rather than held in memory.
    static constexpr double maxSeconds = 600.0;
    static constexpr juce::int64 maxBytes = 256 * 1024 * 1024;

    LoopedFileSource();
    ~LoopedFileSource() override;

    // Reads the file for playback at the given rate, on the calling thread. On success it
    // replaces the loop and the result is empty; otherwise the loop playing before stays and
    // the result says why, in a sentence for the user ("cannot open drums.txt: not a WAV or AIFF
    // audio file").
    juce::String load (const juce::File& file, double sampleRate);

    // Message thread: the same on a background thread. When it is done, onLoadFinished is
    // called on the message thread with the file and the result as `load` gives it. A newer
    // request replaces one still running; only the newest is reported.
    void loadInBackground (const juce::File& file, double sampleRate);
    std::function<void (const juce::File&, const juce::String& error)> onLoadFinished;

    // Whether a background load has not been reported yet (message thread).
    bool isLoading() const noexcept { return loading; }

    // Message thread: waits for the background load and reports it at once (tests, shutdown).
    void finishBackgroundLoad();

    // The file playing (message thread); none before the first successful load.
    juce::File getFile() const { return loadedFile; }

    // Audio thread: fills the first two channels of the buffer with the next numSamples of
    // the loop (a mono file on both), starting the loop again first when restart is set.
    // False, with the buffer untouched, when there is nothing to play.
    //
    // A newly loaded loop takes over from the one playing `switchAt` samples into the buffer,
    // from its own beginning (the Standalone passes the next bar line, so a loop opened while
    // playing starts on the grid); at once when switchAt is 0, when restart is set or when
    // nothing was playing. Until then the loop playing before goes on.
    bool read (juce::AudioBuffer<float>& buffer, int numSamples, bool restart, int switchAt = 0) noexcept;

private:
    struct Loop
    {
        juce::AudioBuffer<float> audio;
    };

    struct Prepared
    {
        juce::File file;
        std::unique_ptr<Loop> loop;
        juce::String error;
        int request = 0;
    };

    static Prepared prepare (const juce::File& file, double sampleRate);
    void install (Prepared& prepared);
    void handleAsyncUpdate() override;

    // Plays `length` samples of the current loop into the buffer from `offset`.
    void copyFromLoop (juce::AudioBuffer<float>& buffer, int offset, int length) noexcept;

    juce::SpinLock swapLock;
    std::unique_ptr<Loop> loop;       // guarded by swapLock
    // guarded by swapLock: a loaded loop waiting for its start (nextIsNew), or, once the audio
    // thread has switched, the loop played before, freed by the message thread at the next load
    std::unique_ptr<Loop> next;
    bool nextIsNew = false;
    int readPosition = 0;             // audio thread
    juce::File loadedFile;            // message thread

    // Background loading: the newest request's number, and its result once ready.
    int latestRequest = 0;            // message thread
    bool loading = false;             // message thread
    std::mutex finishedLock;
    std::unique_ptr<Prepared> finished; // guarded by finishedLock
    juce::ThreadPool worker { 1 };    // last, so that it stops before the rest goes

    JUCE_DECLARE_NON_COPYABLE (LoopedFileSource)
};

} // namespace korvane
