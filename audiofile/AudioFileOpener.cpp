#include "audiofile/AudioFileOpener.h"

#include <cstring>

namespace korvane
{

namespace
{
bool readChunkId (juce::InputStream& in, char (&id)[5])
{
    id[4] = 0;
    return in.read (id, 4) == 4;
}

bool idIs (const char (&id)[5], const char* name) { return std::memcmp (id, name, 4) == 0; }

// Chunk sizes are 32 bits: little-endian in RIFF, big-endian in AIFF. A walk past the end of the
// stream stops the search, so a damaged size can never send it far.
juce::int64 findInRiff (juce::InputStream& in, bool bigEndian, const char* dataId)
{
    const auto total = in.getTotalLength();
    char id[5];
    while (in.getPosition() + 8 <= total && readChunkId (in, id))
    {
        const auto size = (juce::int64) (juce::uint32) (bigEndian ? in.readIntBigEndian() : in.readInt());
        const auto body = in.getPosition();
        if (idIs (id, dataId))
        {
            if (! bigEndian)
                return body;
            // AIFF's sound data chunk begins with an offset to the first frame and a block size.
            if (body + 8 > total)
                return -1;
            const auto offset = (juce::int64) (juce::uint32) in.readIntBigEndian();
            return body + 8 + offset;
        }
        const auto next = body + size + (size & 1);
        if (next > total || ! in.setPosition (next))
            return -1;
    }
    return -1;
}
} // namespace

juce::int64 findAudioDataStart (juce::InputStream& in)
{
    if (! in.setPosition (0))
        return -1;
    char outer[5], form[5];
    if (! readChunkId (in, outer))
        return -1;
    const bool riff = idIs (outer, "RIFF") || idIs (outer, "RF64");
    const bool aiff = idIs (outer, "FORM");
    in.readInt(); // the outer size: the walk trusts the file's real length instead
    if (! (riff || aiff) || ! readChunkId (in, form))
        return -1;
    if (riff && idIs (form, "WAVE"))
        return findInRiff (in, false, "data");
    if (aiff && (idIs (form, "AIFF") || idIs (form, "AIFC")))
        return findInRiff (in, true, "SSND");
    return -1;
}

OpenedAudioFile openAudioFile (const juce::File& file)
{
    OpenedAudioFile result;
    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
    {
        result.problem = "not a WAV or AIFF audio file";
        return result;
    }

    const double rate = reader->sampleRate;
    const auto bitsPerSample = (juce::int64) reader->bitsPerSample;
    if (reader->numChannels < 1 || bitsPerSample < 8 || bitsPerSample % 8 != 0 || reader->lengthInSamples < 0
        || ! (rate >= lowestFileSampleRate && rate <= highestFileSampleRate))
    {
        result.problem = "its header is damaged";
        return result;
    }

    juce::FileInputStream stream (file);
    const auto dataStart = stream.openedOk() ? findAudioDataStart (stream) : (juce::int64) -1;
    if (dataStart < 0)
    {
        result.problem = "its header is damaged";
        return result;
    }

    // The bytes the header's frame count needs against the bytes after the data's start. A last
    // frame cut short is not counted by the reader, so a file cut mid-frame still passes.
    const auto bytesPerFrame = (juce::int64) reader->numChannels * bitsPerSample / 8;
    const auto available = juce::jmax ((juce::int64) 0, file.getSize() - dataStart);
    if (reader->lengthInSamples > available / bytesPerFrame)
    {
        result.problem = "the file is shorter than its header says";
        return result;
    }

    result.reader = std::move (reader);
    return result;
}

} // namespace korvane
