/*
 * Connects LoopedFileSource's background load to the Standalone's settings and engine. open
 * records whether to select the file and starts the load. finished runs through onLoadFinished on
 * the message thread, updates the settings and the engine, and passes an Outcome on. Only the
 * select flag of the last open counts.
 */
#include "standalone/LoopedInputLoader.h"

namespace korvane
{

LoopedInputLoader::LoopedInputLoader (LoopedFileSource& f, StandaloneEngine& e, StandaloneSettings& s)
    : file (f), engine (e), settings (s)
{
    // The destructor clears this callback, since it captures this.
    file.onLoadFinished = [this] (const juce::File& loaded, const juce::String& error) { finished (loaded, error); };
}

LoopedInputLoader::~LoopedInputLoader()
{
    file.onLoadFinished = nullptr;
}

void LoopedInputLoader::open (const juce::File& wanted, double sampleRate, bool select)
{
    selectWhenLoaded = select;
    file.loadInBackground (wanted, sampleRate);
}

void LoopedInputLoader::finished (const juce::File& loaded, const juce::String& error)
{
    Outcome outcome;
    outcome.file = loaded;
    if (error.isNotEmpty())
    {
        outcome.message = error;
        outcome.isError = true;
        // The file is forgotten only when it is the remembered one and not the file already
        // playing. A failed reload of the playing file keeps it remembered.
        if (settings.getInputFile() == loaded && file.getFile() != loaded)
        {
            // The remembered file no longer opens: forget it, and play the device input rather
            // than silence.
            settings.setInputFile ({});
            settings.setUseFileInput (false);
            settings.save();
            // Falls back to the device input only when no file has loaded, so a loop already
            // playing is left alone.
            if (file.getFile() == juce::File())
                engine.setInput (StandaloneEngine::Input::device);
        }
    }
    else
    {
        outcome.loaded = true;
        settings.setInputFile (loaded);
        if (selectWhenLoaded)
        {
            engine.setInput (StandaloneEngine::Input::file);
            settings.setUseFileInput (true);
            outcome.selected = true;
            outcome.message = "Playing " + loaded.getFileName() + " in a loop";
        }
        else
        {
            outcome.message = loaded.getFileName() + " is ready to play in a loop";
        }
        settings.save();
    }
    if (onFinished)
        onFinished (outcome);
}

} // namespace korvane
