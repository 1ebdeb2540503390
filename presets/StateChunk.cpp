/*
 * Serialises and restores the plug-in's state chunk. write builds an XML element from Contents and
 * wrap frames its single-line text behind an 8-byte header, the magic number and a byte count,
 * then adds a closing zero byte. read reverses this: unwrap checks the header and the size limits
 * and parses the bounded text, then read checks the tag and the plug-in name and rebuilds a
 * Restored, clamping each number into its range. Parsing is lenient, so a missing or non-numeric
 * value falls back to a default instead of refusing the chunk.
 */
#include "presets/StateChunk.h"
#include "presets/BoundedXml.h"
#include "processor/PlainNumber.h"

#include <cmath>

namespace korvane
{

juce::String StateChunk::formatNumber (double value)
{
    return juce::String (PlainNumber::format (value, 20));
}

int StateChunk::parseLeadingInteger (const juce::String& text)
{
    // Takes an optional sign and the digits that follow, stopping at the first other character: "
    // 42px" gives 42, "-7.9" gives -7 and "abc" gives 0.
    auto p = text.trimStart().getCharPointer();
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    constexpr juce::int64 limit = 1000000000;
    juce::int64 value = 0;
    while (*p >= '0' && *p <= '9')
    {
        // Saturates at one billion, so a long run of digits cannot overflow: "99999999999" gives
        // 1000000000.
        value = juce::jmin (limit, value * 10 + (juce::int64) (*p - '0'));
        ++p;
    }
    return (int) (negative ? -value : value);
}

std::unique_ptr<juce::XmlElement> StateChunk::createElement (const Contents& c, const PluginParameterList& parameters)
{
    auto xml = std::make_unique<juce::XmlElement> ("Q7PLUGINSETTINGS");
    xml->setAttribute ("pluginName", c.pluginName);
    xml->setAttribute ("defaultEditorHeight", juce::String (c.defaultEditorHeight));
    xml->setAttribute ("lastEditorHeight", juce::String (c.lastEditorHeight));
    // The brightness is not taken from the contents.
    xml->setAttribute ("colourSchemeBrightnessAsDouble", formatNumber ((double) colourSchemeBrightness));
    xml->setAttribute ("programName", c.programName);
    xml->setAttribute ("channelName", c.channelName);
    xml->setAttribute ("currentPresetIsFactory", c.currentPresetIsFactory ? "1" : "0");

    for (int i = 0; i < PluginParameterList::numRegistered; ++i)
        xml->setAttribute (parameters.getParameterName (i), formatNumber ((double) c.parameters[(size_t) i]));

    for (const auto& [key, value] : c.internalValues)
        xml->setAttribute (key, value.isDouble() ? juce::String (PlainNumber::formatLikeDocumentValue ((double) value))
                                                 : value.toString());

    // Added after the internal values, so that readers which do not know it pass it over.
    xml->setAttribute ("followHostPosition", c.followHostPosition ? "1" : "0");

    // The four pattern attributes are written only when the contents hold pattern settings.
    if (const auto& midi = c.midiPatterns)
    {
        xml->setAttribute ("midiPatternLowestKey", juce::String (midi->lowestKey));
        xml->setAttribute ("midiPatternChannel", juce::String (midi->channel));
        xml->setAttribute ("midiPatternSwitchTiming", juce::String ((int) midi->timing));
        xml->setAttribute ("midiPatternKeyMode", juce::String ((int) midi->keyMode));
    }

    return xml;
}

void StateChunk::wrap (const juce::XmlElement& element, juce::MemoryBlock& destination)
{
    destination.reset();
    {
        juce::MemoryOutputStream out (destination, false);
        // Reserves the count slot, since the size is known only once the text has been written.
        out.writeInt ((int) magicNumber);
        out.writeInt (0);
        element.writeTo (out, juce::XmlElement::TextFormat().singleLine().withoutHeader());
        // The zero byte ends the text and is included in the stored count.
        out.writeByte (0);
    }
    // The stream has been closed by now, so destination holds everything. The count covers
    // everything after the 8-byte header: 120 bytes of text plus the zero byte make a 129-byte
    // block and a count of 121, stored little-endian at offset 4.
    const auto count = juce::ByteOrder::swapIfBigEndian ((juce::uint32) destination.getSize() - 8);
    destination.copyFrom (&count, 4, sizeof (count));
}

void StateChunk::write (const Contents& contents, const PluginParameterList& parameters, juce::MemoryBlock& destination)
{
    wrap (*createElement (contents, parameters), destination);
}

std::unique_ptr<juce::XmlElement> StateChunk::unwrap (const void* data, int sizeInBytes)
{
    // Needs the header plus at least one byte; the upper limit bounds how much text can reach the
    // parser.
    if (data == nullptr || sizeInBytes < 9 || sizeInBytes > maximumChunkSize + 8)
        return nullptr;
    if (juce::ByteOrder::littleEndianInt (data) != magicNumber)
        return nullptr;

    const auto count = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    // A count that reads as zero or negative, because its top bit is set, is refused.
    if (count <= 0)
        return nullptr;

    // The text ends at its zero byte; a count larger than the data is cut to the data.
    const auto* text = static_cast<const char*> (data) + 8;
    // The scan stops at the first zero byte, so the chunk's own closing byte ends the text and
    // anything after it is ignored.
    const int available = juce::jmin (count, sizeInBytes - 8);
    int length = 0;
    while (length < available && text[length] != 0)
        ++length;

    auto element = parseBoundedXml (textFromUTF8 (text, (size_t) length));
    // Too many attributes also refuses the chunk, which bounds the work of the readers below.
    if (element == nullptr || element->getNumAttributes() > maximumAttributes)
        return nullptr;
    return element;
}

static std::optional<double> finiteNumber (const juce::XmlElement& xml, const juce::String& name)
{
    if (! xml.hasAttribute (name))
        return std::nullopt;
    // A text without a number reads as 0, as it always has.
    const auto d = PlainNumber::parseLeading (xml.getStringAttribute (name).toStdString()).value_or (0.0);
    if (! std::isfinite (d))
        return std::nullopt;
    return d;
}

std::optional<StateChunk::Restored> StateChunk::read (const void* data, int sizeInBytes, const PluginParameterList& parameters,
                                                     const juce::String& pluginName, const juce::StringArray& internalValueKeys)
{
    const auto xml = unwrap (data, sizeInBytes);
    // The tag is compared ignoring case, but the plug-in name must match exactly, so a chunk from
    // another plug-in restores nothing.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("Q7PLUGINSETTINGS"))
        return std::nullopt;
    if (! xml->hasAttribute ("pluginName") || xml->getStringAttribute ("pluginName") != pluginName)
        return std::nullopt;

    Restored r;
    const auto height = [&xml] (const char* name) -> std::optional<int>
    {
        if (! xml->hasAttribute (name))
            return std::nullopt;
        // Heights parse as integers before the clamp, so "300.7" becomes 300 and then has the
        // limits applied.
        return juce::jlimit (minimumEditorHeight, maximumEditorHeight, parseLeadingInteger (xml->getStringAttribute (name)));
    };
    r.defaultEditorHeight = height ("defaultEditorHeight");
    r.lastEditorHeight = height ("lastEditorHeight");
    // A missing program name becomes "(NO NAME)".
    r.programName = xml->getStringAttribute ("programName", "(NO NAME)");
    if (xml->hasAttribute ("channelName"))
        r.channelName = xml->getStringAttribute ("channelName");
    if (xml->hasAttribute ("currentPresetIsFactory"))
        r.currentPresetIsFactory = parseLeadingInteger (xml->getStringAttribute ("currentPresetIsFactory"));

    // Missing or non-finite values read as 0; others are kept within 0..1.
    for (int i = 0; i < PluginParameterList::numRegistered; ++i)
        r.parameters[(size_t) i] = (float) juce::jlimit (0.0, 1.0, finiteNumber (*xml, parameters.getParameterName (i)).value_or (0.0));

    // Integer readers convert the values; keep them where that conversion is defined.
    for (const auto& key : internalValueKeys)
        r.internalValues.push_back (juce::jlimit (-1.0e9, 1.0e9, finiteNumber (*xml, key).value_or (0.0)));

    // Only exactly 1 turns this on. A missing attribute reads as empty text, which parses as 0, so
    // it stays off.
    r.followHostPosition = parseLeadingInteger (xml->getStringAttribute ("followHostPosition")) == 1;

    // All three core attributes must be present, while the key mode alone may be missing. The raw
    // parsed integers go to MidiPatternSettings::within.
    if (xml->hasAttribute ("midiPatternLowestKey") && xml->hasAttribute ("midiPatternChannel")
        && xml->hasAttribute ("midiPatternSwitchTiming"))
        r.midiPatterns = MidiPatternSettings::within (parseLeadingInteger (xml->getStringAttribute ("midiPatternLowestKey")),
                                                      parseLeadingInteger (xml->getStringAttribute ("midiPatternChannel")),
                                                      parseLeadingInteger (xml->getStringAttribute ("midiPatternSwitchTiming")),
                                                      // Missing (a state from before key modes): latch.
                                                      xml->hasAttribute ("midiPatternKeyMode")
                                                          ? parseLeadingInteger (xml->getStringAttribute ("midiPatternKeyMode"))
                                                          : (int) PatternKeyMode::latch);

    return r;
}

} // namespace korvane
