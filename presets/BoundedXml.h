#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace korvane
{

// Parses XML that came from outside (a host's chunk, a preset file) with limits, so that a
// hostile text cannot exhaust the stack or memory: texts longer than maximumXmlTextLength,
// nested deeper than maximumXmlDepth or carrying a document type declaration (which could
// define entities) are refused. Gives nothing when the text does not parse without error.
constexpr int maximumXmlTextLength = 4 * 1024 * 1024;
constexpr int maximumXmlDepth = 32;

std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::String& text);

// Bytes that came from outside as text; empty when they are not valid UTF-8.
juce::String textFromUTF8 (const void* data, size_t size);

} // namespace korvane
