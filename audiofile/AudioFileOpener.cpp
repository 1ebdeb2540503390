#include "audiofile/AudioFileOpener.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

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

// The chunks of a WAV file that say how to read it, as its chunk headers place them.
struct WavLayout
{
    bool rf64 = false;
    int formatChunks = 0, dataChunks = 0;
    juce::int64 ds64Start = -1, ds64Size = 0;   // chunk header's position; body size
    juce::int64 formatStart = -1, formatSize = 0;
    juce::int64 dataStart = -1, dataSize = 0;   // dataSize as declared (RF64: from ds64)
    juce::String overlong;                      // a chunk before the end that claims more than the file holds
};

// Walks every chunk header of a RIFF or RF64 WAVE file, whatever the outer size says: the file's
// real length bounds the walk. A chunk that runs past the end ends it (the audio data's may: the
// length check that follows refuses a file shorter than its header says).
std::optional<WavLayout> walkWav (juce::InputStream& in)
{
    if (! in.setPosition (0))
        return std::nullopt;
    char outer[5], form[5];
    if (! readChunkId (in, outer))
        return std::nullopt;
    WavLayout layout;
    layout.rf64 = idIs (outer, "RF64");
    in.readInt();
    if (! (layout.rf64 || idIs (outer, "RIFF")) || ! readChunkId (in, form) || ! idIs (form, "WAVE"))
        return std::nullopt;

    const auto total = in.getTotalLength();
    juce::int64 ds64DataSize = -1;
    char id[5];
    for (juce::int64 at = 12; at + 8 <= total && in.setPosition (at) && readChunkId (in, id);)
    {
        auto size = (juce::int64) (juce::uint32) in.readInt();
        const auto body = at + 8;
        if (idIs (id, "ds64") && layout.ds64Start < 0)
        {
            layout.ds64Start = at;
            layout.ds64Size = size;
            if (size >= 16 && body + 16 <= total)
            {
                in.readInt64();   // the RIFF size
                ds64DataSize = in.readInt64();
            }
        }
        else if (idIs (id, "fmt "))
        {
            if (layout.formatChunks++ == 0)
            {
                layout.formatStart = at;
                layout.formatSize = size;
            }
        }
        else if (idIs (id, "data"))
        {
            if (layout.rf64 && size == 0xffffffff && ds64DataSize >= 0)
                size = ds64DataSize;
            if (layout.dataChunks++ == 0)
            {
                layout.dataStart = at;
                layout.dataSize = size;
            }
        }
        const auto next = body + size + (size & 1);
        if (next > total)
        {
            if (! idIs (id, "data"))
                layout.overlong = "a chunk of type '" + juce::String (id).retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ")
                                  + "' at byte " + juce::String (at) + " claims more bytes than the file holds";
            break;
        }
        at = next;
    }
    return layout;
}

// Pieces of a file, and a few bytes of its own, read as one stream: a WAV file's chunks put in
// the order its reader expects, without the chunks no audio depends on.
class PieceStream : public juce::InputStream
{
public:
    explicit PieceStream (std::unique_ptr<juce::InputStream> s) : source (std::move (s)) {}

    void addOwnBytes (const void* bytes, size_t size)
    {
        pieces.push_back ({ total, (juce::int64) size, -1, (juce::int64) own.getSize() });
        own.append (bytes, size);
        total += (juce::int64) size;
    }

    void addFromSource (juce::int64 start, juce::int64 length)
    {
        pieces.push_back ({ total, length, start, 0 });
        total += length;
    }

    juce::int64 getTotalLength() override { return total; }
    bool isExhausted() override { return position >= total; }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 p) override
    {
        position = juce::jlimit ((juce::int64) 0, total, p);
        return position == p;
    }

    int read (void* destination, int maxBytes) override
    {
        int done = 0;
        for (const auto& piece : pieces)
        {
            if (done >= maxBytes)
                break;
            if (position >= piece.start + piece.length || position < piece.start)
                continue;
            const auto offset = position - piece.start;
            const auto n = (int) juce::jmin ((juce::int64) (maxBytes - done), piece.length - offset);
            int got = n;
            if (piece.sourceStart < 0)
                std::memcpy (static_cast<char*> (destination) + done, static_cast<const char*> (own.getData()) + piece.ownStart + offset, (size_t) n);
            else
                got = source->setPosition (piece.sourceStart + offset) ? source->read (static_cast<char*> (destination) + done, n) : 0;
            done += juce::jmax (0, got);
            position += juce::jmax (0, got);
            if (got < n)
                break;
        }
        return done;
    }

private:
    struct Piece
    {
        juce::int64 start, length;
        juce::int64 sourceStart;   // -1: from `own`
        juce::int64 ownStart;
    };
    std::unique_ptr<juce::InputStream> source;
    juce::MemoryBlock own;
    std::vector<Piece> pieces;
    juce::int64 total = 0, position = 0;
};

void put32le (juce::MemoryOutputStream& out, juce::uint32 v) { out.writeInt ((int) v); }

// The WAV file as its reader reads it best: the outer header, ds64 (RF64), the format chunk,
// then the audio data, each as the file has it. The file's own order may put the audio first,
// and its outer size may stop short of the audio; neither then hides the audio from the reader.
std::unique_ptr<juce::InputStream> wavInReadingOrder (std::unique_ptr<InputFileStream> file, const WavLayout& layout)
{
    const auto total = file->getTotalLength();
    const auto chunk = [total] (juce::int64 start, juce::int64 size)
    {
        return juce::jmin (total - start, 8 + size);
    };
    const auto ds64Length = layout.ds64Start >= 0 ? chunk (layout.ds64Start, layout.ds64Size + (layout.ds64Size & 1)) : 0;
    const auto formatLength = chunk (layout.formatStart, layout.formatSize);
    const auto formatPad = (layout.formatSize & 1) + (8 + layout.formatSize - formatLength);
    const auto dataLength = chunk (layout.dataStart, layout.dataSize);

    juce::MemoryOutputStream header;
    header.write (layout.rf64 ? "RF64" : "RIFF", 4);
    const auto bodyLength = 4 + ds64Length + formatLength + formatPad + dataLength;
    put32le (header, layout.rf64 ? 0xffffffffu : (juce::uint32) juce::jmin (bodyLength, (juce::int64) 0xffffffff));
    header.write ("WAVE", 4);

    auto stream = std::make_unique<PieceStream> (std::move (file));
    stream->addOwnBytes (header.getData(), header.getDataSize());
    if (layout.ds64Start >= 0)
        stream->addFromSource (layout.ds64Start, ds64Length);
    stream->addFromSource (layout.formatStart, formatLength);
    if (formatPad > 0)
    {
        const std::vector<char> zeros ((size_t) formatPad, 0);
        stream->addOwnBytes (zeros.data(), zeros.size());
    }
    stream->addFromSource (layout.dataStart, dataLength);
    return stream;
}

// What a WAV file's format chunk says that its reader cannot decode, in words.
juce::String describeWavFormat (juce::InputStream& in, const WavLayout& layout)
{
    in.setPosition (layout.formatStart + 8);
    auto encoding = (int) (juce::uint16) in.readShort();
    const auto channels = (int) (juce::uint16) in.readShort();
    const auto rate = (juce::int64) (juce::uint32) in.readInt();
    in.readInt();
    in.readShort();
    const auto bits = (int) (juce::uint16) in.readShort();
    if (encoding == 0xfffe && layout.formatSize >= 40)
    {
        in.setPosition (layout.formatStart + 8 + 24);
        encoding = (int) (juce::uint16) in.readShort();   // the sub-format's first two bytes
    }
    if (channels == 0)
        return "its header says it holds no channels";
    if (rate == 0 || rate > 0x7fffffff)
        return "its header gives a sample rate of " + juce::String (rate) + " Hz";
    if (encoding != 1 && encoding != 3)
        return "its audio is stored in an encoding Korvane does not read (WAV format " + juce::String::toHexString (encoding).paddedLeft ('0', 4)
               + "); PCM and floating-point WAV files are read";
    if (bits == 0 || bits > 32)
        return "its header gives " + juce::String (bits) + " bits per sample";
    return "its format chunk cannot be decoded";
}

// What a header says of the sample rate, in whole hertz (never in the process locale's way).
juce::String describeRate (double rate)
{
    if (! (std::abs (rate) < 1.0e15))
        return "its header gives a sample rate that is no number";
    return "its header gives a sample rate of " + juce::String ((juce::int64) std::llround (rate)) + " Hz";
}

// A header field the reader holds as an unsigned 32-bit number, read from a 16-bit one that a
// signed read may have widened.
juce::int64 asWritten16 (unsigned int value) { return value > 0xffff ? (juce::int64) (value & 0xffff) : (juce::int64) value; }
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
    const auto refuse = [&result] (const juce::String& why)
    {
        result.reader.reset();
        result.problem = why;
        return std::move (result);
    };

    auto stream = InputFileStream::open (file, result.problem);
    if (stream == nullptr)
        return result;
    result.identity = stream->getIdentity();
    const auto fileSize = stream->getTotalLength();

    // The format goes by the file's extension, as in the file chooser.
    std::unique_ptr<juce::AudioFormat> format;
    if (juce::WavAudioFormat().canHandleFile (file))
        format = std::make_unique<juce::WavAudioFormat>();
    else if (juce::AiffAudioFormat().canHandleFile (file))
        format = std::make_unique<juce::AiffAudioFormat>();
    if (format == nullptr)
        return refuse ("not a WAV or AIFF audio file");

    juce::int64 dataStart = -1;
    std::unique_ptr<juce::InputStream> readerInput;
    juce::String undecodable = "not a WAV or AIFF audio file";
    if (const auto wav = walkWav (*stream))
    {
        if ((wav->formatChunks == 0 || wav->dataChunks == 0) && wav->overlong.isNotEmpty())
            return refuse ("its header is damaged: " + wav->overlong);
        if (wav->formatChunks == 0)
            return refuse ("it has no format chunk, so nothing says how its audio is stored");
        if (wav->formatChunks > 1)
            return refuse ("it holds " + juce::String (wav->formatChunks) + " format chunks, where a WAV file has one");
        if (wav->dataChunks == 0)
            return refuse ("it holds no audio (it has no data chunk)");
        if (wav->dataChunks > 1)
            return refuse ("it holds " + juce::String (wav->dataChunks) + " audio data chunks, where a WAV file has one");
        if (wav->formatSize < 16)
            return refuse ("its format chunk holds " + juce::String (wav->formatSize) + " bytes, too few to say how its audio is stored");
        dataStart = wav->dataStart + 8;
        undecodable = describeWavFormat (*stream, *wav);
        readerInput = wavInReadingOrder (std::move (stream), *wav);
    }
    else
    {
        dataStart = findAudioDataStart (*stream);
        stream->setPosition (0);
        readerInput = std::move (stream);
    }

    result.reader.reset (format->createReaderFor (readerInput.release(), true));
    if (result.reader == nullptr)
        return refuse (undecodable);
    auto& reader = *result.reader;

    const double rate = reader.sampleRate;
    const auto channels = asWritten16 (reader.numChannels);
    const auto bitsPerSample = asWritten16 (reader.bitsPerSample);
    if (channels < 1)
        return refuse ("its header says it holds no channels");
    if (channels > highestFileChannelCount || reader.numChannels > 0xffff)
        return refuse ("its header says it holds " + juce::String (channels) + " channels; files of up to "
                       + juce::String (highestFileChannelCount) + " are read");
    if (! (rate >= lowestFileSampleRate && rate <= highestFileSampleRate))
        return refuse (describeRate (rate) + "; files from 1000 to 1000000 Hz are read");
    if (bitsPerSample < 8 || bitsPerSample > 32 || bitsPerSample % 8 != 0)
        return refuse ("its header gives " + juce::String (bitsPerSample) + " bits per sample; 8, 16, 24 and 32 are read");
    if (reader.lengthInSamples < 0 || dataStart < 0)
        return refuse ("its header is damaged");
    if (reader.lengthInSamples == 0)
        return refuse ("it holds no audio");

    // The bytes the header's frame count needs against the bytes after the data's start. A last
    // frame cut short is not counted by the reader, so a file cut mid-frame still passes.
    const auto bytesPerFrame = channels * bitsPerSample / 8;
    const auto available = juce::jmax ((juce::int64) 0, fileSize - dataStart);
    if (reader.lengthInSamples > available / bytesPerFrame)
        return refuse ("the file is shorter than its header says");

    return result;
}

} // namespace korvane
