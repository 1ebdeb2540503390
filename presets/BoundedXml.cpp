#include "presets/BoundedXml.h"

namespace korvane
{

// True when the elements stay within the nesting limit and every element that is opened is
// closed again. The framework's parser quietly accepts a text that ends inside a tag, so a
// cut-off text would otherwise read as a complete one. A cautious scan: it may refuse odd
// texts, never accept a cut-off one.
static bool isCompleteAndShallow (const juce::String& text)
{
    int depth = 0, elements = 0;
    auto p = text.getCharPointer();

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        ++p;
        const auto first = *p;
        const bool closing = first == '/';
        const bool declaration = first == '?' || first == '!';

        juce::juce_wchar quote = 0, previous = 0;
        bool closed = false;
        while (! p.isEmpty())
        {
            const auto c = *p;
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                closed = true;
                break;
            }
            previous = c;
            ++p;
        }

        if (! closed)
            return false;
        if (declaration)
            continue;
        if (closing)
            --depth;
        else if (previous != '/')
            ++depth;
        else
            ++elements;

        if (depth > maximumXmlDepth || depth < 0)
            return false;
        if (closing && depth == 0)
            ++elements;
    }
    return depth == 0 && elements > 0;
}

juce::String textFromUTF8 (const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);
    if (data == nullptr || size == 0 || size > (size_t) std::numeric_limits<int>::max()
        || ! juce::CharPointer_UTF8::isValidString (bytes, (int) size))
        return {};
    return juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + size));
}

std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::String& text)
{
    if (text.length() > maximumXmlTextLength || text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return nullptr;
    if (! isCompleteAndShallow (text))
        return nullptr;

    juce::XmlDocument document (text);
    auto element = document.getDocumentElement();
    if (element == nullptr || document.getLastParseError().isNotEmpty())
        return nullptr;
    return element;
}

} // namespace korvane
