#pragma once

#include "processor/MidiPatternKeys.h"
#include "processor/PluginParameterList.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace korvane
{

// The plug-in state a host keeps in its project: the element "Q7PLUGINSETTINGS", wrapped as
// the magic number 0x21324356, the byte count and the XML text on one line without a
// declaration, ending in a zero byte.
namespace StateChunk
{
    constexpr juce::uint32 magicNumber = 0x21324356;
    // Every chunk carries "colourSchemeBrightnessAsDouble", the editor's one brightness; it is
    // written for readers that expect it and never read.
    constexpr float colourSchemeBrightness = 0.3f;
    // Far above any real chunk (about 12 KB); larger or busier input is refused unread.
    constexpr int maximumChunkSize = 1024 * 1024;
    constexpr int maximumAttributes = 4096;

    struct Contents
    {
        juce::String pluginName;       // the plug-in that wrote the chunk
        int defaultEditorHeight = 0;
        int lastEditorHeight = 0;
        juce::String programName;
        juce::String channelName;
        bool currentPresetIsFactory = true;
        std::array<float, PluginParameterList::numRegistered> parameters {};
        // The plug-in's named internal values, in the order they are written.
        std::vector<std::pair<juce::String, juce::var>> internalValues;
        bool followHostPosition = false;
        // Written by a plug-in that plays patterns from MIDI only.
        std::optional<MidiPatternSettings> midiPatterns;
    };

    // What a chunk restores, already checked: numbers finite, parameters within 0..1.
    struct Restored
    {
        std::optional<int> defaultEditorHeight, lastEditorHeight;
        juce::String programName;
        std::optional<juce::String> channelName;
        int currentPresetIsFactory = -1;
        std::array<float, PluginParameterList::numRegistered> parameters {};
        // The internal values asked for, in that order: missing ones 0, all within +/-1e9.
        std::vector<double> internalValues;
        bool followHostPosition = false;   // missing: off
        // Missing (a chunk of a plug-in without MIDI): the reader keeps its own.
        std::optional<MidiPatternSettings> midiPatterns;
    };

    // Heights outside this range are brought into it, so a damaged chunk cannot ask for a
    // window of no size or of millions of pixels.
    constexpr int minimumEditorHeight = 100;
    constexpr int maximumEditorHeight = 16384;

    // A number as text with up to 20 significant digits ("0.5", "0.17000000178813934326").
    juce::String formatNumber (double value);

    // The leading integer of a text (optional sign, digits), saturated; 0 without digits.
    int parseLeadingInteger (const juce::String& text);

    std::unique_ptr<juce::XmlElement> createElement (const Contents& contents, const PluginParameterList& parameters);
    void write (const Contents& contents, const PluginParameterList& parameters, juce::MemoryBlock& destination);

    void wrap (const juce::XmlElement& element, juce::MemoryBlock& destination);
    std::unique_ptr<juce::XmlElement> unwrap (const void* data, int sizeInBytes);

    // Nothing when the chunk cannot be unwrapped or parsed, has another tag, or does not name
    // `pluginName` as its plug-in. Reads the internal values named by `internalValueKeys`.
    std::optional<Restored> read (const void* data, int sizeInBytes, const PluginParameterList& parameters,
                                  const juce::String& pluginName, const juce::StringArray& internalValueKeys);
}

} // namespace korvane
