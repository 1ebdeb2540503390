#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace korvane
{

// User preset files ("*.q7p"): the text header "VelmoraLab Preset File:::::", a "c" when the
// body is compressed, a zero byte, then the preset document as UTF-8 and a zero byte, as one
// zlib stream (level 9) or plain. Writers always compress; readers accept both.
namespace UserPresetFiles
{
    inline const char* const headerMagic = "VelmoraLab Preset File:::::";
    inline const char* const extension = ".q7p";

    // Limits that keep a damaged or hostile file from costing more than a real preset could:
    // the file on disk, the header and the decompressed body.
    constexpr juce::int64 maximumFileSize = 4 * 1024 * 1024;
    constexpr int maximumHeaderLength = 256;
    constexpr int maximumBodySize = 4 * 1024 * 1024;

    // The default folder: the user's application-data folder, "VelmoraLab", "Korvane Presets".
    juce::File defaultPresetsFolder();

    // The bytes up to the first zero byte (at most maximumHeaderLength), as UTF-8.
    juce::String readHeaderString (juce::InputStream& in);

    // The preset document of a file or stream, or nothing when it is not a valid preset file.
    std::unique_ptr<juce::XmlElement> readPresetDocument (juce::InputStream& in);
    std::unique_ptr<juce::XmlElement> readPresetDocument (const juce::File& file);

    bool isPresetFile (const juce::File& file);

    // The record in the file (its type is the root's tag), or an invalid tree.
    juce::ValueTree readPresetFile (const juce::File& file);

    // The names (without extension) of the valid preset files directly inside the folder, in
    // the order the file system gives them.
    juce::StringArray listPresetNames (const juce::File& folder);

    // The document text of a record: XML declaration naming UTF-8, wrapped at 60 columns.
    juce::String createPresetDocument (const juce::ValueTree& record);

    // Writes the file bytes of a record (header with "c", compressed document).
    bool writePresetStream (juce::OutputStream& out, const juce::ValueTree& record);

    // Writes the record to a temporary file beside the target and moves it over the target.
    // True only when the target now holds the new preset; on failure the old file stays.
    bool writePresetFile (const juce::File& target, const juce::ValueTree& record);
}

} // namespace korvane
