#pragma once

#include "presets/DurablePropertiesFile.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace korvane
{

// The per-user settings file "Korvane.q7properties" in the "VelmoraLab" folder of the user's
// application-data folder (beside the presets folder). It keeps where the user presets live
// and the default editor height. It is written 3 s after a change and on close, in the
// framework's properties-file format, through a temporary file forced to disk before it
// replaces the old one.
class SettingsFile
{
public:
    static constexpr int currentVersion = 101;

    // Opens the file at its usual place, or at `file` (used by the tests), and runs the
    // start-up check: a missing file or one of version 100 or less is reset to the defaults.
    SettingsFile();
    explicit SettingsFile (const juce::File& file);
    ~SettingsFile();

    // Writes the file now if anything changed; false when it could not be written.
    bool saveIfNeeded();

    static juce::PropertiesFile::Options options();
    static juce::File defaultLocation();

    juce::PropertiesFile& properties() noexcept { return *settingsFile; }

    // "DefaultEditorDesktopHeightRatio"; 0.5 when missing, not a number or not above 0.
    double getEditorHeightRatio() const;
    void setEditorHeightRatio (double ratio);

    // "Presets Folder"; empty when missing.
    juce::String getPresetsFolderPath() const;
    void setPresetsFolderPath (const juce::String& path);

    void writeDefaultSettings();

private:
    void openSettingsFile (const juce::File& file);

    std::unique_ptr<DurablePropertiesFile> durableFile;
    juce::PropertiesFile* settingsFile = nullptr; // durableFile's properties
};

} // namespace korvane
