#pragma once

#include "presets/UserPresetFiles.h"
#include "plugin/KorvaneAudioProcessor.h"

#include <gtest/gtest.h>

namespace korvane::testing
{

inline int indexOf (KorvaneAudioProcessor& p, const juce::String& name)
{
    return p.getParameterList().indexOf (name);
}

inline float valueOf (KorvaneAudioProcessor& p, const juce::String& name)
{
    return p.getParameterList().getParameter (indexOf (p, name));
}

// Sets a parameter the way the editor does, as its own undo step.
inline void edit (KorvaneAudioProcessor& p, const juce::String& name, float value)
{
    p.setParameterFromEditor (indexOf (p, name), value, true, true);
}

// The state chunk a host would save, and one around any text in the layout hosts store.
inline juce::MemoryBlock stateOf (KorvaneAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline juce::String textOf (const juce::MemoryBlock& chunk)
{
    return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
}

inline juce::MemoryBlock chunkAround (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) 0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}

inline juce::File presetsFolder() { return UserPresetFiles::defaultPresetsFolder(); }

// Every test that touches user presets starts from an empty folder (inside the private
// HOME that the test main sets up).
class UserPresetFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        presetsFolder().deleteRecursively();
        presetsFolder().createDirectory();
    }
    void TearDown() override { presetsFolder().deleteRecursively(); }

    static juce::File fileFor (const juce::String& name) { return presetsFolder().getChildFile (name + ".q7p"); }

    static void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    // A preset file with a plain (uncompressed) body.
    static juce::MemoryBlock plainPresetFile (const juce::String& document, const char* headerTail = "")
    {
        juce::MemoryOutputStream out;
        out << UserPresetFiles::headerMagic << headerTail;
        out.writeByte (0);
        out << document;
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    static juce::MemoryBlock compressedPresetFile (const juce::String& document, const char* headerTail = "c")
    {
        juce::MemoryOutputStream out;
        out << UserPresetFiles::headerMagic << headerTail;
        out.writeByte (0);
        {
            juce::GZIPCompressorOutputStream zipped (out, 9);
            zipped << document;
            zipped.writeByte (0);
        }
        return out.getMemoryBlock();
    }
};

} // namespace korvane::testing
