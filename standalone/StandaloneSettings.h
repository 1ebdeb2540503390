#pragma once

#include "presets/DurablePropertiesFile.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace korvane
{

// What the Standalone remembers between runs, in its own settings file
// "KorvaneStandalone.settings" in the "VelmoraLab" folder of the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config): tempo, input file, which input plays, whether it was
// playing, the audio device and the plug-in's state.
class StandaloneSettings
{
public:
    StandaloneSettings();                               // the usual place
    explicit StandaloneSettings (const juce::File& location);
    ~StandaloneSettings();

    static juce::File defaultLocation();

    // 120 when missing or not a number; always within the transport's range.
    double getTempo() const;
    void setTempo (double bpm);

    bool getPlaying() const;
    void setPlaying (bool playing);

    // The looped input file; none when never chosen.
    juce::File getInputFile() const;
    void setInputFile (const juce::File& file);

    // Whether the file (rather than the device input) plays.
    bool getUseFileInput() const;
    void setUseFileInput (bool useFile);

    // The audio device manager's own state; null when none was kept.
    std::unique_ptr<juce::XmlElement> getAudioDeviceState() const;
    void setAudioDeviceState (const juce::XmlElement* state);

    juce::MemoryBlock getPluginState() const;
    void setPluginState (const juce::MemoryBlock& state);

    // Writes the file if anything changed; false when it could not be written.
    bool save();

private:
    std::unique_ptr<DurablePropertiesFile> file;
    juce::PropertiesFile* properties = nullptr; // file's properties
};

} // namespace korvane
