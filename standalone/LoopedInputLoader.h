#pragma once

#include "standalone/LoopedFileSource.h"
#include "standalone/StandaloneEngine.h"
#include "standalone/StandaloneSettings.h"

#include <functional>

namespace korvane
{

// Opens the Standalone's looped input file as the user asked (a chosen or dropped file, the one
// remembered from the last run, or the same one again at a new device rate): the file is read in
// the background while the input playing now goes on, and only a file that opened is remembered
// and played. A remembered file that no longer opens is forgotten, so that the next start does
// not try it again.
class LoopedInputLoader
{
public:
    struct Outcome
    {
        juce::File file;
        bool loaded = false;      // the file now plays as the loop
        bool selected = false;    // ... and the engine plays the file input
        juce::String message;     // for the status line
        bool isError = false;
    };

    LoopedInputLoader (LoopedFileSource& file, StandaloneEngine& engine, StandaloneSettings& settings);
    ~LoopedInputLoader();

    // Message thread. select: switch the engine to the file once it is loaded.
    void open (const juce::File& file, double sampleRate, bool select);

    // Message thread: what became of the last open.
    std::function<void (const Outcome&)> onFinished;

private:
    void finished (const juce::File& file, const juce::String& error);

    LoopedFileSource& file;
    StandaloneEngine& engine;
    StandaloneSettings& settings;
    bool selectWhenLoaded = false;

    JUCE_DECLARE_NON_COPYABLE (LoopedInputLoader)
};

} // namespace korvane
