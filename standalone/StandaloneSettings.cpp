/*
 * Keeps the Standalone's remembered values in a properties file stored as XML. Each getter checks
 * or converts what it reads, so a missing or damaged entry gives a default instead of a bad value.
 * Changes are written by the file after its delay, or at once through save.
 */
#include "standalone/StandaloneSettings.h"
#include "standalone/StandaloneTransport.h"
#include "processor/PlainNumber.h"

#include <cmath>

namespace korvane
{
namespace
{
    juce::PropertiesFile::Options settingsOptions()
    {
        juce::PropertiesFile::Options o;
        o.applicationName = "KorvaneStandalone";
        o.filenameSuffix = "settings";
        o.folderName = "VelmoraLab";
        o.osxLibrarySubFolder = "Application Support";
        o.storageFormat = juce::PropertiesFile::storeAsXML;
        // Written a second after a change (a dragged tempo is one write), and by save().
        o.millisecondsBeforeSaving = 1000;
        return o;
    }
}

juce::File StandaloneSettings::defaultLocation()
{
   #if JUCE_LINUX || JUCE_BSD
    const auto o = settingsOptions();
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile (o.folderName)
               .getChildFile (o.applicationName + "." + o.filenameSuffix);
   #else
    return settingsOptions().getDefaultFile();
   #endif
}

StandaloneSettings::StandaloneSettings() : StandaloneSettings (defaultLocation()) {}

StandaloneSettings::StandaloneSettings (const juce::File& location)
    : file (std::make_unique<DurablePropertiesFile> (location, settingsOptions())), properties (&file->properties())
{
}

StandaloneSettings::~StandaloneSettings() = default; // the file saves itself when it closes

double StandaloneSettings::getTempo() const
{
    // Written with "." whatever the locale, and read the same way.
    const auto bpm = PlainNumber::parse (properties->getValue ("tempo").toStdString()).value_or (StandaloneTransport::defaultTempo);
    return std::isfinite (bpm) ? juce::jlimit (StandaloneTransport::minTempo, StandaloneTransport::maxTempo, bpm)
                               : StandaloneTransport::defaultTempo;
}

void StandaloneSettings::setTempo (double bpm)
{
    // Formatted by PlainNumber, the same helper getTempo parses with, so a stored tempo reads back
    // as written.
    properties->setValue ("tempo", juce::String (PlainNumber::format (bpm, 10)));
}

bool StandaloneSettings::getPlaying() const { return properties->getBoolValue ("playing", false); }
void StandaloneSettings::setPlaying (bool playing) { properties->setValue ("playing", playing); }

juce::File StandaloneSettings::getInputFile() const
{
    const auto path = properties->getValue ("inputFile");
    // A relative or empty path gives no file, so a damaged entry cannot resolve against the
    // working directory.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

void StandaloneSettings::setInputFile (const juce::File& inputFile) { properties->setValue ("inputFile", inputFile.getFullPathName()); }

// Anything other than exactly "file", including a missing entry, means the device input.
bool StandaloneSettings::getUseFileInput() const { return properties->getValue ("input") == "file"; }
void StandaloneSettings::setUseFileInput (bool useFile) { properties->setValue ("input", useFile ? "file" : "device"); }

std::unique_ptr<juce::XmlElement> StandaloneSettings::getAudioDeviceState() const
{
    return properties->getXmlValue ("audioDevice");
}

void StandaloneSettings::setAudioDeviceState (const juce::XmlElement* state)
{
    // Null removes the entry, so getAudioDeviceState then returns null.
    if (state != nullptr)
        properties->setValue ("audioDevice", state);
    else
        properties->removeValue ("audioDevice");
}

juce::MemoryBlock StandaloneSettings::getPluginState() const
{
    juce::MemoryBlock block;
    // Text that does not decode yields an empty block rather than partly decoded data.
    if (! block.fromBase64Encoding (properties->getValue ("pluginState")))
        block.reset();
    return block;
}

void StandaloneSettings::setPluginState (const juce::MemoryBlock& state)
{
    properties->setValue ("pluginState", state.toBase64Encoding());
}

bool StandaloneSettings::save()
{
    return file->saveIfNeeded();
}

} // namespace korvane
