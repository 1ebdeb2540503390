#include "presets/UserPresetFiles.h"
#include "presets/DurableFile.h"
#include "presets/BoundedXml.h"
#include "presets/PresetNames.h"
#include "processor/PlainNumber.h"

namespace korvane
{

juce::File UserPresetFiles::defaultPresetsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile ("VelmoraLab")
               .getChildFile ("Korvane Presets");
}

juce::String UserPresetFiles::readHeaderString (juce::InputStream& in)
{
    juce::MemoryOutputStream header;
    for (int i = 0; i < maximumHeaderLength && ! in.isExhausted(); ++i)
    {
        const char c = in.readByte();
        if (c == 0)
            break;
        header.writeByte (c);
    }
    return textFromUTF8 (header.getData(), header.getDataSize());
}

// Reads at most `limit` bytes up to the first zero byte; false when more would follow.
static bool readBoundedBody (juce::InputStream& in, int limit, juce::MemoryBlock& body)
{
    juce::MemoryOutputStream out (body, false);
    char buffer[8192];

    while (true)
    {
        const int got = in.read (buffer, (int) sizeof (buffer));
        if (got <= 0)
            return true;

        for (int i = 0; i < got; ++i)
        {
            if (buffer[i] == 0)
            {
                out.write (buffer, (size_t) i);
                return true;
            }
        }

        if ((int) out.getDataSize() + got > limit)
            return false;
        out.write (buffer, (size_t) got);
    }
}

std::unique_ptr<juce::XmlElement> UserPresetFiles::readPresetDocument (juce::InputStream& in)
{
    const auto header = readHeaderString (in);
    if (! header.startsWith (headerMagic))
        return nullptr;

    juce::MemoryBlock body;
    bool complete = false;
    if (header.endsWithChar ('c'))
    {
        juce::GZIPDecompressorInputStream unzipped (&in, false, juce::GZIPDecompressorInputStream::zlibFormat);
        complete = readBoundedBody (unzipped, maximumBodySize, body);
    }
    else
    {
        complete = readBoundedBody (in, maximumBodySize, body);
    }

    if (! complete)
        return nullptr;
    return parseBoundedXml (textFromUTF8 (body.getData(), body.getSize()));
}

std::unique_ptr<juce::XmlElement> UserPresetFiles::readPresetDocument (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maximumFileSize)
        return nullptr;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return nullptr;
    return readPresetDocument (in);
}

bool UserPresetFiles::isPresetFile (const juce::File& file)
{
    return readPresetDocument (file) != nullptr;
}

// The record of a parsed document: its type is the element's tag, its properties the
// attributes as texts, its children the child elements. Text inside elements has no place in
// a record and is left out.
static juce::ValueTree recordFromXml (const juce::XmlElement& xml)
{
    juce::ValueTree record (xml.getTagName());
    for (int i = 0; i < xml.getNumAttributes(); ++i)
        record.setProperty (xml.getAttributeName (i), xml.getAttributeValue (i), nullptr);
    for (const auto* child : xml.getChildIterator())
        if (! child->isTextElement())
            record.appendChild (recordFromXml (*child), nullptr);
    return record;
}

juce::ValueTree UserPresetFiles::readPresetFile (const juce::File& file)
{
    if (auto xml = readPresetDocument (file))
        return recordFromXml (*xml);
    return {};
}

juce::StringArray UserPresetFiles::listPresetNames (const juce::File& folder)
{
    juce::StringArray names;
    if (! folder.isDirectory())
        return names;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + extension))
    {
        // Only names that can be loaded again: a plain, visible name before ".q7p".
        const auto fileName = file.getFileName();
        if (! fileName.endsWith (extension))
            continue;
        const auto name = fileName.dropLastCharacters ((int) strlen (extension));
        if (PresetNames::isReadableFileName (name) && isPresetFile (file))
            names.add (name);
    }
    return names;
}

// Numbers in the document always with a point: the framework's own text for a number follows
// the process's C++ locale, which a host may have switched to a decimal comma.
static void writeNumbersWithAPoint (const juce::ValueTree& tree, juce::XmlElement& xml)
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        const auto& value = tree.getProperty (name);
        if (value.isDouble())
            xml.setAttribute (name, juce::String (PlainNumber::formatLikeDocumentValue ((double) value)));
    }
    int childIndex = 0;
    for (auto* child : xml.getChildIterator())
        if (childIndex < tree.getNumChildren())
            writeNumbersWithAPoint (tree.getChild (childIndex++), *child);
}

juce::String UserPresetFiles::createPresetDocument (const juce::ValueTree& record)
{
    auto xml = record.createXml();
    if (xml == nullptr)
        return {};
    writeNumbersWithAPoint (record, *xml);

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    return xml->toString (format);
}

bool UserPresetFiles::writePresetStream (juce::OutputStream& out, const juce::ValueTree& record)
{
    const auto document = createPresetDocument (record);
    if (document.isEmpty())
        return false;

    bool ok = out.write (headerMagic, strlen (headerMagic)) && out.writeByte ('c') && out.writeByte (0);
    {
        juce::GZIPCompressorOutputStream zipped (out, 9);
        const auto utf8 = document.toUTF8();
        ok = ok && zipped.write (utf8.getAddress(), utf8.sizeInBytes()); // text and its zero byte
        zipped.flush();
    }
    out.flush();
    return ok;
}

bool UserPresetFiles::writePresetFile (const juce::File& target, const juce::ValueTree& record)
{
    // The temporary name does not match "*.q7p", so a half-written file is never listed.
    return replaceFileDurably (target, [&record] (juce::OutputStream& out) { return writePresetStream (out, record); });
}

} // namespace korvane
