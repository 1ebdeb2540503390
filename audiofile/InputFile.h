#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace korvane
{

// Which file a path leads to (links followed): two paths with one identity name one file.
struct FileIdentity
{
    std::uint64_t device = 0, inode = 0;
    bool known = false;

    bool operator== (const FileIdentity& other) const noexcept
    {
        return known && other.known && device == other.device && inode == other.inode;
    }
    bool operator!= (const FileIdentity& other) const noexcept { return ! operator== (other); }

    // The file a path leads to now; unknown when there is none.
    static FileIdentity of (const juce::File& file);
};

// A file the user named, opened for reading only when it is a regular file. It is opened
// without waiting, so a named pipe or a device is refused at once instead of blocking in the
// open or reading without end, and it is read through the descriptor it was checked on, so the
// file read is the file checked.
class InputFileStream : public juce::InputStream
{
public:
    ~InputFileStream() override;

    // The opened file, or nothing with `problem` saying why in words for the user ("there is no
    // such file", "it is a folder", "it is a named pipe, not a file").
    static std::unique_ptr<InputFileStream> open (const juce::File& file, juce::String& problem);

    const FileIdentity& getIdentity() const noexcept { return identity; }

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    int read (void* destination, int maxBytes) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;

private:
    InputFileStream (int descriptor, juce::int64 length, FileIdentity identity);

    int descriptor = -1;
    juce::int64 length = 0, position = 0;
    FileIdentity identity;

    JUCE_DECLARE_NON_COPYABLE (InputFileStream)
};

// Reads the whole of a small file the user named (a MIDI file, a state chunk): a regular file
// of at most maxBytes. `kind` names it in the refusal of a larger one ("a MIDI file": "it is
// larger than a MIDI file can be (16 MB)"). False, with `problem` saying why, when it cannot be
// read; `identity`, when given, receives which file was read.
bool readSmallFile (const juce::File& file, juce::int64 maxBytes, const char* kind, juce::MemoryBlock& bytes,
                    juce::String& problem, FileIdentity* identity = nullptr);

} // namespace korvane
