#pragma once

#include "standalone/LoopedFileSource.h"
#include "standalone/LoopedInputLoader.h"
#include "standalone/StandaloneEngine.h"
#include "standalone/StandaloneSettings.h"
#include "standalone/StandaloneTransport.h"
#include "standalone/app/TransportBar.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace korvane
{

// What the Standalone window works with; owned by the application.
struct StandaloneParts
{
    juce::AudioProcessor& processor;
    juce::AudioDeviceManager& deviceManager;
    StandaloneTransport& transport;
    LoopedFileSource& file;
    StandaloneEngine& engine;
    StandaloneSettings& settings;
};

// The Standalone's window: the transport bar above the plug-in's own editor. Audio files
// dropped anywhere on it become the looped input; the space bar plays and stops.
class StandaloneWindow : public juce::DocumentWindow,
                         private juce::KeyListener
{
public:
    StandaloneWindow (const juce::String& title, StandaloneParts parts);

    // What the message line says when nothing has been opened yet.
    static constexpr const char* firstStepsMessage =
        "To hear Korvane: Open File... (or drop a WAV or AIFF file here) and press Play, or play into your audio device's input";
    ~StandaloneWindow() override;

    void closeButtonPressed() override;
    void resized() override;

    // Loads a file as the looped input in the background and, when select is set, switches to
    // it once loaded; meanwhile and after a bad file the input that was playing goes on, and the
    // window says why.
    void openInputFile (const juce::File& file, bool select = true);
    void showMessage (const juce::String& text, bool isError);

private:
    class Content;

    bool keyPressed (const juce::KeyPress& key, juce::Component*) override;
    // The window manager's size limits take the window's frame as part of the window; the
    // smallest size is given with the frame added, once the frame is known.
    void updateSizeLimits();
    void fitOnScreen();
    void inputFileFinished (const LoopedInputLoader::Outcome& outcome);

    StandaloneParts parts;
    LoopedInputLoader loader;
    Content* content = nullptr;
};

} // namespace korvane
