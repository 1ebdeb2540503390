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
// replaces the old one. Whoever creates a processor hands it the settings it is to use: the
// plug-in its written file, the renderer a read-only view.
class SettingsFile
{
public:
    static constexpr int currentVersion = 101;

    // Opens the file at its usual place, or at `file` (used by the tests), and runs the
    // start-up check: a missing file or one of version 100 or less is reset to the defaults.
    SettingsFile();
    explicit SettingsFile (const juce::File& file);
    ~SettingsFile();

    // The settings in `file` as they are, never written and creating nothing: changes stay in
    // memory. Without a file (or a readable one), the defaults.
    static std::shared_ptr<SettingsFile> readOnly (const juce::File& file);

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
    // Whether "Presets Folder" names a folder by its full path.
    bool namesPresetsFolder() const;
    // The folder it names, else the default presets folder.
    juce::File getPresetsFolder() const;

    void writeDefaultSettings();

private:
    struct ReadOnly {};
    SettingsFile (const juce::File& file, ReadOnly);
    void checkVersion (bool existed);

    std::unique_ptr<DurablePropertiesFile> durableFile;      // a written file
    std::unique_ptr<juce::PropertiesFile> readOnlyFile;      // or a read-only view
    juce::PropertiesFile* settingsFile = nullptr;            // the properties of either
};

} // namespace korvane
