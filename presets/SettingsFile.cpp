#include "presets/SettingsFile.h"
#include "presets/DurableFile.h"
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
    // Saved by this class, not by the framework, which does not force the file to disk.
    o.millisecondsBeforeSaving = -1;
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

SettingsFile::~SettingsFile()
{
    stopTimer();
    settingsFile->removeChangeListener (this);
    saveIfNeeded();
    // The framework's own save on destruction would write the file a second time.
    settingsFile->setNeedsToBeSaved (false);
}

void SettingsFile::timerCallback()
{
    stopTimer();
    saveIfNeeded();
}

bool SettingsFile::saveIfNeeded()
{
    return ! settingsFile->needsToBeSaved() || save();
}

bool SettingsFile::save()
{
    // The framework's XML properties layout: <PROPERTIES><VALUE name=".." val=".."/>...
    juce::XmlElement document ("PROPERTIES");
    const auto& all = settingsFile->getAllProperties();
    for (int i = 0; i < all.size(); ++i)
    {
        auto* entry = document.createNewChildElement ("VALUE");
        entry->setAttribute ("name", all.getAllKeys()[i]);
        entry->setAttribute ("val", all.getAllValues()[i]);
    }

    const auto text = document.toString();
    const bool written = replaceFileDurably (settingsFile->getFile(), [&text] (juce::OutputStream& out)
    {
        return out.writeText (text, false, false, nullptr);
    });
    if (written)
        settingsFile->setNeedsToBeSaved (false);
    return written;
}

void SettingsFile::openSettingsFile (const juce::File& file)
{
    const bool existed = file.existsAsFile();
    file.getParentDirectory().createDirectory();
    settingsFile = std::make_unique<juce::PropertiesFile> (file, options());
    settingsFile->addChangeListener (this);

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
