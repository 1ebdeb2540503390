/*
 * Opens, checks and edits the per-user settings file. The writable constructor creates the parent
 * folder, wraps the file in a DurablePropertiesFile and points settingsFile at its properties. The
 * read-only constructor builds a plain PropertiesFile that never saves. Both then run
 * checkVersion, which writes the defaults into a new file or resets an old one. Every accessor
 * below goes through settingsFile, whichever form was opened.
 */
#include "presets/SettingsFile.h"
#include "presets/UserPresetFiles.h"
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

SettingsFile::SettingsFile() : SettingsFile (defaultLocation()) {}

SettingsFile::SettingsFile (const juce::File& file)
{
    // Read before the file object is made, so checkVersion learns whether the user already had
    // settings.
    const bool existed = file.existsAsFile();
    // The folder has to exist for the file to be saved there later.
    file.getParentDirectory().createDirectory();
    durableFile = std::make_unique<DurablePropertiesFile> (file, options());
    settingsFile = &durableFile->properties();
    checkVersion (existed);
}

SettingsFile::SettingsFile (const juce::File& file, ReadOnly)
{
    auto o = options();
    o.doNotSave = true;
    o.millisecondsBeforeSaving = -1;
    const bool existed = file.existsAsFile();
    // With no file the view starts empty, and checkVersion then fills in the defaults.
    readOnlyFile = std::make_unique<juce::PropertiesFile> (existed ? file : juce::File(), o);
    settingsFile = readOnlyFile.get();
    checkVersion (existed);
}

std::shared_ptr<SettingsFile> SettingsFile::readOnly (const juce::File& file)
{
    // Plain new, because make_shared cannot reach the private constructor.
    return std::shared_ptr<SettingsFile> (new SettingsFile (file, ReadOnly {}));
}

SettingsFile::~SettingsFile() = default;

bool SettingsFile::saveIfNeeded()
{
    // A read-only view reports false, since it writes nothing.
    return durableFile != nullptr && durableFile->saveIfNeeded();
}

void SettingsFile::checkVersion (bool existed)
{
    if (! existed)
    {
        writeDefaultSettings();
        return;
    }

    // A missing version reads as 0, so a file without one is reset too. Version 100 is cleared,
    // while 101 is kept.
    if (settingsFile->getIntValue ("PropertiesFileVersion", 0) <= 100)
    {
        // Every key is removed, including any saved presets folder.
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
    // Marks the properties as changed, so a writable file saves them after its delay; a read-only
    // view only holds them in memory.
    s.setNeedsToBeSaved (true);
}

double SettingsFile::getEditorHeightRatio() const
{
    const auto text = settingsFile->getValue ("DefaultEditorDesktopHeightRatio").trim();
    // Unparseable text gives 0. That value, like a negative or non-finite one, falls back to 0.5
    // below.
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

bool SettingsFile::namesPresetsFolder() const
{
    const auto path = getPresetsFolderPath().trim();
    // A relative path such as "Presets" does not count, so getPresetsFolder falls back to the
    // default folder.
    return path.isNotEmpty() && juce::File::isAbsolutePath (path);
}

juce::File SettingsFile::getPresetsFolder() const
{
    return namesPresetsFolder() ? juce::File (getPresetsFolderPath().trim()) : UserPresetFiles::defaultPresetsFolder();
}

void SettingsFile::setPresetsFolderPath (const juce::String& path)
{
    settingsFile->setValue ("Presets Folder", path);
    settingsFile->setNeedsToBeSaved (true);
}

} // namespace korvane
