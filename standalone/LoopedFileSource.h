#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace korvane
{

// An audio file (WAV or AIFF) held in memory at the device's rate and played round in a loop,
// as the Standalone's input.
//
// Files are read and converted on the message thread; the finished audio is handed to the
// audio thread by swapping a pointer under a spin lock that the audio thread only tries, so it
// never waits: in the rare block that meets a swap it reads silence.
class LoopedFileSource
{
public:
    // Longer files are refused rather than held in memory.
    static constexpr double maxSeconds = 600.0;

    LoopedFileSource();
    ~LoopedFileSource();

    // Reads the file for playback at the given rate. On success it replaces the loop and the
    // result is empty; otherwise the loop playing before stays and the result says why, in a
    // sentence for the user ("cannot open drums.txt: not a WAV or AIFF audio file").
    juce::String load (const juce::File& file, double sampleRate);

    // Reads the loaded file again at another rate (after the device changed); false when
    // there is none or it can no longer be read.
    bool reloadAt (double sampleRate);

    // The file playing (message thread); none before the first successful load.
    juce::File getFile() const { return loadedFile; }

    // Audio thread: fills the first two channels of the buffer with the next numSamples of
    // the loop (a mono file on both), starting the loop again first when restart is set.
    // False, with the buffer untouched, when there is nothing to play.
    bool read (juce::AudioBuffer<float>& buffer, int numSamples, bool restart) noexcept;

private:
    struct Loop
    {
        juce::AudioBuffer<float> audio;
    };

    juce::SpinLock swapLock;
    std::unique_ptr<Loop> loop;       // guarded by swapLock
    bool fresh = false;               // guarded by swapLock: a new loop starts from its beginning
    int readPosition = 0;             // audio thread
    juce::File loadedFile;            // message thread

    juce::AudioFormatManager formats;

    JUCE_DECLARE_NON_COPYABLE (LoopedFileSource)
};

} // namespace korvane
