#include "presets/DurablePropertiesFile.h"
#include "presets/DurableFile.h"

namespace korvane
{

namespace
{
    juce::PropertiesFile::Options savedByUs (juce::PropertiesFile::Options o)
    {
        o.millisecondsBeforeSaving = -1; // never by the framework
        return o;
    }
}

DurablePropertiesFile::DurablePropertiesFile (const juce::File& f, juce::PropertiesFile::Options options)
    : file (std::make_unique<juce::PropertiesFile> (f, savedByUs (options))), delay (juce::jmax (0, options.millisecondsBeforeSaving))
{
    file->addChangeListener (this);
}

DurablePropertiesFile::~DurablePropertiesFile()
{
    stopTimer();
    file->removeChangeListener (this);
    saveIfNeeded();
    // The framework's own save on destruction would write the file a second time.
    file->setNeedsToBeSaved (false);
}

void DurablePropertiesFile::timerCallback()
{
    stopTimer();
    saveIfNeeded();
}

bool DurablePropertiesFile::saveIfNeeded()
{
    return ! file->needsToBeSaved() || save();
}

bool DurablePropertiesFile::save()
{
    // The framework's XML layout: <PROPERTIES><VALUE name=".." val=".."/>..., a value that is
    // itself an XML element stored as the entry's child.
    juce::XmlElement document ("PROPERTIES");
    const auto& all = file->getAllProperties();
    for (int i = 0; i < all.size(); ++i)
    {
        auto* entry = document.createNewChildElement ("VALUE");
        entry->setAttribute ("name", all.getAllKeys()[i]);
        const auto& value = all.getAllValues()[i];
        if (auto element = value.trimStart().startsWithChar ('<') ? juce::parseXML (value) : nullptr)
            entry->addChildElement (element.release());
        else
            entry->setAttribute ("val", value);
    }

    const auto text = document.toString();
    const bool written = replaceFileDurably (file->getFile(), [&text] (juce::OutputStream& out)
    {
        return out.writeText (text, false, false, nullptr);
    });
    if (written)
        file->setNeedsToBeSaved (false);
    return written;
}

} // namespace korvane
