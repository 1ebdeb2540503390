#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace korvane
{

// A properties file in the framework's XML layout that is written a while after a change, on
// saveIfNeeded() and when it closes, always through replaceFileDurably: the framework's own
// save does not force the file to disk, so a power cut could leave it empty.
class DurablePropertiesFile : private juce::ChangeListener,
                              private juce::Timer
{
public:
    // Written options.millisecondsBeforeSaving after a change, by this class.
    DurablePropertiesFile (const juce::File& file, juce::PropertiesFile::Options options);
    ~DurablePropertiesFile() override;

    juce::PropertiesFile& properties() noexcept { return *file; }
    const juce::PropertiesFile& properties() const noexcept { return *file; }

    // Writes the file now if anything changed; false when it could not be written.
    bool saveIfNeeded();

private:
    bool save();
    void changeListenerCallback (juce::ChangeBroadcaster*) override { startTimer (delay); }
    void timerCallback() override;

    std::unique_ptr<juce::PropertiesFile> file;
    const int delay;
};

} // namespace korvane
