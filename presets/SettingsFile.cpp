#include "presets/SettingsFile.h"
#include "processor/PlainNumber.h"

#include <cmath>

namespace korvane
{

juce::PropertiesFile::Options SettingsFile::options()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Korvane";
    o.filenameSuffix = "q7properties";
    o.folderName = "VelmoraLab";
    o.osxLibrarySubFolder = "Application Support";
    o.commonToAllUsers = false;
    o.ignoreCaseOfKeyNames = false;
    o.doNotSave = false;
    o.millisecondsBeforeSaving = 3000; // by DurablePropertiesFile, which forces the file to disk
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.processLock = nullptr;
    return o;
}

juce::File SettingsFile::defaultLocation()
{
   #if JUCE_LINUX || JUCE_BSD
    // The application-data folder ($XDG_CONFIG_HOME, else ~/.config), not a visible folder in
    // the home directory.
    const auto o = options();
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile (o.folderName)
               .getChildFile (o.applicationName + "." + o.filenameSuffix);
   #else
    return options().getDefaultFile();
   #endif
}

SettingsFile::SettingsFile() { openSettingsFile (defaultLocation()); }

SettingsFile::SettingsFile (const juce::File& file) { openSettingsFile (file); }

SettingsFile::~SettingsFile() = default;

bool SettingsFile::saveIfNeeded()
{
    return durableFile->saveIfNeeded();
}

void SettingsFile::openSettingsFile (const juce::File& file)
{
    const bool existed = file.existsAsFile();
    file.getParentDirectory().createDirectory();
    durableFile = std::make_unique<DurablePropertiesFile> (file, options());
    settingsFile = &durableFile->properties();

    if (! existed)
    {
        writeDefaultSettings();
        return;
    }

    if (settingsFile->getIntValue ("PropertiesFileVersion", 0) <= 100)
    {
        settingsFile->clear();
        writeDefaultSettings();
    }
}

void SettingsFile::writeDefaultSettings()
{
    const auto now = juce::Time::getCurrentTime();
    auto& s = *settingsFile;
    s.setValue ("Creator", "VelmoraLab");
    s.setValue ("Company", "VelmoraLab");
    s.setValue ("Product", "Korvane");
    s.setValue ("PropertiesFileVersion", currentVersion);
    s.setValue ("DefaultEditorDesktopHeightRatio", "0.5");
    s.setValue ("InstallationDate", now.toString (true, false));
    s.setValue ("InstallationTime", now.toString (false, true, true, true));
    s.setNeedsToBeSaved (true);
}

double SettingsFile::getEditorHeightRatio() const
{
    const auto text = settingsFile->getValue ("DefaultEditorDesktopHeightRatio").trim();
    const double ratio = PlainNumber::parseLeading (text.toStdString()).value_or (0.0);
    if (! std::isfinite (ratio) || ratio <= 0.0)
        return 0.5;
    return ratio;
}

void SettingsFile::setEditorHeightRatio (double ratio)
{
    // As text with a point: a number given to the properties file would follow the locale.
    settingsFile->setValue ("DefaultEditorDesktopHeightRatio", juce::String (PlainNumber::formatLikeDocumentValue (ratio)));
    settingsFile->setNeedsToBeSaved (true);
}

juce::String SettingsFile::getPresetsFolderPath() const
{
    return settingsFile->getValue ("Presets Folder");
}

void SettingsFile::setPresetsFolderPath (const juce::String& path)
{
    settingsFile->setValue ("Presets Folder", path);
    settingsFile->setNeedsToBeSaved (true);
}

} // namespace korvane
