// Audio files whose headers do not match what they hold (an interrupted recording, a damaged
// copy): the renderer and the Standalone's looped input refuse them, or read what is really
// there, before allocating for what the header claims. Nothing is ever made of audio that is
// not in the file.
#include "entry/ThisPlugin.h"
#include "AllocationProbe.h"
#include "audiofile/AudioFileOpener.h"
#include "standalone/LoopedFileSource.h"
#include "render/RenderJob.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <sys/stat.h>

using namespace korvane;

namespace
{
void put32le (std::string& s, std::uint32_t v) { for (int i = 0; i < 4; ++i) s += (char) ((v >> (8 * i)) & 0xff); }
void put16le (std::string& s, std::uint16_t v) { for (int i = 0; i < 2; ++i) s += (char) ((v >> (8 * i)) & 0xff); }
void put32be (std::string& s, std::uint32_t v) { for (int i = 3; i >= 0; --i) s += (char) ((v >> (8 * i)) & 0xff); }
void put16be (std::string& s, std::uint16_t v) { for (int i = 1; i >= 0; --i) s += (char) ((v >> (8 * i)) & 0xff); }

// A WAV file of `frames` frames of the value 0.25 (float) or 0x40 bytes (integer formats) whose
// data chunk claims `claimedBytes` (the real size when 0xFFFFFFFF is not meant).
struct WavSpec
{
    int channels = 2;
    std::uint32_t rate = 48000;
    int bits = 32;                 // 32: float; 8, 16, 24: integer
    std::int64_t frames = 1024;    // frames really written
    std::int64_t claimedBytes = -1; // -1: the real size
    int extraBytes = 0;            // bytes of a last, partial frame
    bool fmtAfterData = false;
    bool trailingChunk = false;    // a LIST chunk after the data (and its pad byte)
    int formatTag = -1;            // -1: 3 for 32 bits (float), else 1 (PCM)
    bool mp3FormatFirst = false;   // an undecodable format chunk (MPEG) before the real one
    bool noData = false;           // no data chunk at all
    std::int64_t riffSize = -1;    // the outer chunk's size; -1: the real one
    bool shortFormat = false;      // a format chunk of 14 bytes (no bits per sample)
    bool overlongChunkFirst = false; // a LIST chunk claiming 4 GB before the format chunk
};

std::string makeWav (const WavSpec& w)
{
    const int bytesPerFrame = w.channels * w.bits / 8;
    const auto realBytes = (std::uint32_t) (w.frames * bytesPerFrame + w.extraBytes);
    std::string fmt = "fmt ";
    put32le (fmt, 16);
    put16le (fmt, (std::uint16_t) (w.formatTag >= 0 ? w.formatTag : w.bits == 32 ? 3 : 1));
    put16le (fmt, (std::uint16_t) w.channels);
    put32le (fmt, w.rate);
    put32le (fmt, w.rate * (std::uint32_t) bytesPerFrame);
    put16le (fmt, (std::uint16_t) bytesPerFrame);
    put16le (fmt, (std::uint16_t) w.bits);

    std::string data = "data";
    put32le (data, w.claimedBytes >= 0 ? (std::uint32_t) w.claimedBytes : realBytes);
    for (std::int64_t i = 0; i < w.frames * w.channels; ++i)
    {
        if (w.bits == 32)
        {
            float v = 0.25f;
            char b[4];
            std::memcpy (b, &v, 4);
            data.append (b, 4);
        }
        else
        {
            data.append ((size_t) (w.bits / 8), (char) 0x40);
        }
    }
    data.append ((size_t) w.extraBytes, (char) 0x40);
    if (w.trailingChunk)
    {
        if (realBytes & 1)
            data += '\0';
        data += "LIST";
        put32le (data, 4);
        data += "INFO";
    }

    if (w.noData)
        data.clear();
    if (w.shortFormat)
    {
        fmt.resize (8 + 14);
        fmt[4] = 14;
    }
    if (w.overlongChunkFirst)
    {
        std::string list = "LIST";
        put32le (list, 0xfffffff0u);
        fmt = list + "INFO" + fmt;
    }
    if (w.mp3FormatFirst)
    {
        std::string mp3 = fmt;
        mp3[8] = 0x55;
        fmt = mp3 + fmt;
    }
    std::string body = "WAVE" + (w.fmtAfterData ? data + fmt : fmt + data);
    std::string file = "RIFF";
    put32le (file, w.riffSize >= 0 ? (std::uint32_t) w.riffSize : (std::uint32_t) body.size());
    return file + body;
}

// An AIFF file of 16-bit frames whose COMM chunk claims `claimedFrames`.
std::string makeAiff (int channels, std::uint32_t frames, std::uint32_t claimedFrames)
{
    std::string comm = "COMM";
    put32be (comm, 18);
    put16be (comm, (std::uint16_t) channels);
    put32be (comm, claimedFrames);
    put16be (comm, 16);
    // 48000 as an 80-bit extended float
    const unsigned char rate[10] = { 0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0 };
    comm.append ((const char*) rate, 10);
    std::string ssnd = "SSND";
    const auto bytes = frames * (std::uint32_t) channels * 2;
    put32be (ssnd, claimedFrames * (std::uint32_t) channels * 2 + 8);
    put32be (ssnd, 0);
    put32be (ssnd, 0);
    ssnd.append (bytes, (char) 0x10);
    std::string body = "AIFF" + comm + ssnd;
    std::string file = "FORM";
    put32be (file, (std::uint32_t) body.size());
    return file + body;
}

struct DamagedFile
{
    const char* what;
    std::string bytes;
    std::int64_t framesHeld;   // -1: refused
    const char* reason;        // for a refusal: what the message says
    const char* name = "damaged.wav";
};

std::vector<DamagedFile> damagedFiles()
{
    const auto spec = [] (auto change) { WavSpec w; change (w); return makeWav (w); };
    return {
        { "a data chunk claiming 0xFFFFFFF0 bytes in an 8 KB file", spec ([] (WavSpec& w) { w.claimedBytes = 0xFFFFFFF0; }), -1,
          "the file is shorter than its header says" },
        { "600 s at 1 MHz claimed in an 8 KB file",
          spec ([] (WavSpec& w) { w.rate = 1000000; w.claimedBytes = 2400000000u; }), -1, "the file is shorter than its header says" },
        { "a file cut in the middle of a frame", spec ([] (WavSpec& w) { w.claimedBytes = 1024 * 8; w.frames = 1000; w.extraBytes = 5; }), -1,
          "the file is shorter than its header says" },
        { "a complete file whose data ends in a partial frame", spec ([] (WavSpec& w) { w.extraBytes = 3; }), 1024, "" },
        { "an odd data size with its pad byte and a chunk after it",
          spec ([] (WavSpec& w) { w.channels = 1; w.bits = 24; w.frames = 333; w.trailingChunk = true; }), 333, "" },
        { "an 8-bit file of odd length", spec ([] (WavSpec& w) { w.channels = 1; w.bits = 8; w.frames = 1001; w.trailingChunk = true; }), 1001, "" },
        { "zero-length data", spec ([] (WavSpec& w) { w.frames = 0; }), -1, "it holds no audio" },
        { "a data chunk of one byte", spec ([] (WavSpec& w) { w.frames = 0; w.extraBytes = 1; w.trailingChunk = true; }), -1, "it holds no audio" },
        { "no data chunk", spec ([] (WavSpec& w) { w.noData = true; }), -1, "it holds no audio (it has no data chunk)" },
        { "a sample rate of 4 GHz", spec ([] (WavSpec& w) { w.rate = 4000000000u; }), -1, "its header gives a sample rate of 4000000000 Hz" },
        { "a sample rate of 100 Hz", spec ([] (WavSpec& w) { w.rate = 100; }), -1, "its header gives a sample rate of 100 Hz; files from 1000" },
        { "a fmt chunk after the data", spec ([] (WavSpec& w) { w.fmtAfterData = true; }), 1024, "" },
        { "a fmt chunk after data of odd length", spec ([] (WavSpec& w) { w.fmtAfterData = true; w.channels = 1; w.bits = 8; w.frames = 999; w.trailingChunk = true; }),
          999, "" },
        { "an outer size that ends before the data", spec ([] (WavSpec& w) { w.riffSize = 4; }), 1024, "" },
        { "an undecodable format chunk, then a good one", spec ([] (WavSpec& w) { w.mp3FormatFirst = true; }), -1,
          "it holds 2 format chunks, where a WAV file has one" },
        { "an encoding Korvane does not decode (MPEG)", spec ([] (WavSpec& w) { w.formatTag = 0x55; w.bits = 16; }), -1,
          "its audio is stored in an encoding Korvane does not read (WAV format 0055)" },
        { "a format chunk of 14 bytes", spec ([] (WavSpec& w) { w.shortFormat = true; }), -1,
          "its format chunk holds 14 bytes, too few to say how its audio is stored" },
        { "a chunk before the format claiming 4 GB", spec ([] (WavSpec& w) { w.overlongChunkFirst = true; }), -1,
          "its header is damaged: a chunk of type 'LIST' at byte 12 claims more bytes than the file holds" },
        { "no channels", spec ([] (WavSpec& w) { w.channels = 0; w.frames = 0; }), -1, "its header says it holds no channels" },
        { "65535 channels claimed", spec ([] (WavSpec& w) { w.channels = 0xffff; w.bits = 16; w.frames = 0; }), -1,
          "its header says it holds 65535 channels; files of up to 64 are read" },
        { "1441 channels of 32 bits (a frame larger than the readers' buffers)", spec ([] (WavSpec& w) { w.channels = 1441; w.frames = 1; }), -1,
          "its header says it holds 1441 channels" },
        { "an AIFF file claiming more frames than it holds", makeAiff (2, 1000, 50000000), -1, "the file is shorter than its header says",
          "damaged.aiff" },
        { "a complete AIFF file", makeAiff (2, 1000, 1000), 1000, "", "damaged.aiff" },
    };
}

struct DamagedAudioFiles : ::testing::Test
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("korvane-damaged", "");
    DamagedAudioFiles() { folder.createDirectory(); }
    ~DamagedAudioFiles() override { folder.deleteRecursively(); }

    juce::File write (const std::string& bytes, const char* name = "damaged.wav")
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }
};

// Well above any of these small files, far below what their headers claim.
constexpr std::size_t allocationBound = 4 * 1024 * 1024;
} // namespace

TEST_F (DamagedAudioFiles, AreRefusedOrReadAsWhatTheyHold)
{
    for (const auto& d : damagedFiles())
    {
        const auto file = write (d.bytes, d.name);
        korvane::testing::startMeasuringLargestAllocation();
        const auto opened = openAudioFile (file);
        const auto largest = korvane::testing::stopMeasuringLargestAllocation();
        EXPECT_LT (largest, allocationBound) << d.what;
        if (d.framesHeld == -1)
        {
            EXPECT_EQ (opened.reader, nullptr) << d.what;
            EXPECT_TRUE (opened.problem.contains (d.reason)) << d.what << ": " << opened.problem;
        }
        else if (d.framesHeld >= 0)
        {
            ASSERT_NE (opened.reader, nullptr) << d.what << ": " << opened.problem;
            EXPECT_EQ (opened.reader->lengthInSamples, d.framesHeld) << d.what;
        }
        else if (opened.reader != nullptr) // either way, but never more than the file holds
        {
            EXPECT_LE (opened.reader->lengthInSamples * 8, file.getSize()) << d.what;
        }
    }
}

TEST_F (DamagedAudioFiles, TheLoopedInputRefusesThemWithinABoundedAllocationAndKeepsPlaying)
{
    LoopedFileSource source;
    WavSpec good;
    good.frames = 4800;
    const auto goodFile = write (makeWav (good), "good.wav");
    ASSERT_EQ (source.load (goodFile, 48000.0), "");

    for (const auto& d : damagedFiles())
    {
        const auto file = write (d.bytes, d.name);
        korvane::testing::startMeasuringLargestAllocation();
        const auto message = source.load (file, 48000.0);
        const auto largest = korvane::testing::stopMeasuringLargestAllocation();
        EXPECT_LT (largest, allocationBound) << d.what;
        if (d.framesHeld == -1 || d.framesHeld == 0)
        {
            EXPECT_TRUE (message.startsWith ("cannot open " + juce::String (d.name) + ": ")) << d.what << ": " << message;
            EXPECT_TRUE (message.contains (d.reason)) << d.what << ": " << message;
        }
        if (message.isNotEmpty())
        {
            EXPECT_EQ (source.getFile(), goodFile) << d.what << ": the loop playing before stays";
        }
        ASSERT_EQ (source.load (goodFile, 48000.0), "");
    }
}

TEST_F (DamagedAudioFiles, TheRendererRefusesThemAndWritesNothing)
{
    for (const auto& d : damagedFiles())
    {
        const auto file = write (d.bytes, d.name);
        const auto output = folder.getChildFile ("out.wav");
        output.deleteFile();
        std::ostringstream out, err;
        const int code = runRenderJob ({ file.getFullPathName().toStdString(), "--output", output.getFullPathName().toStdString() },
                                       out, err, { thisPlugin::identity() });
        if (d.framesHeld == -1)
        {
            EXPECT_EQ (code, 1) << d.what;
            EXPECT_NE (err.str().find (d.reason), std::string::npos) << d.what << ": " << err.str();
            EXPECT_FALSE (output.exists()) << d.what;
        }
        else if (code == 0)
        {
            // Rendered: exactly the frames the file holds, never more.
            std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (new juce::FileInputStream (output), true));
            ASSERT_NE (reader, nullptr) << d.what;
            if (d.framesHeld >= 0)
                EXPECT_EQ (reader->lengthInSamples, d.framesHeld) << d.what;
            else
                EXPECT_LE (reader->lengthInSamples * 8, file.getSize()) << d.what;
        }
        else
        {
            EXPECT_FALSE (output.exists()) << d.what;
        }
    }
}

TEST_F (DamagedAudioFiles, ALoopTooLargeForMemoryIsRefusedBeforeItIsRead)
{
    // A real file, 10 minutes of stereo at 96 kHz: within the length limit, beyond the memory cap.
    // Only the header is written; the size check comes first, so the missing audio is never read.
    WavSpec w;
    w.rate = 96000;
    w.frames = 0;
    w.claimedBytes = (std::int64_t) 96000 * 590 * 8;
    auto bytes = makeWav (w);
    const auto file = write (bytes, "long.wav");
    {
        // Make the file as long as its header says, without writing 450 MB: a sparse file.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (out.setPosition ((juce::int64) bytes.size() + w.claimedBytes - 1));
        out.writeByte (0);
    }
    LoopedFileSource source;
    korvane::testing::startMeasuringLargestAllocation();
    const auto message = source.load (file, 48000.0);
    EXPECT_LT (korvane::testing::stopMeasuringLargestAllocation(), allocationBound);
    EXPECT_TRUE (message.contains ("too large to hold in memory")) << message;
    EXPECT_TRUE (message.contains ("256 MB")) << message;
}

TEST_F (DamagedAudioFiles, APipeOrADeviceIsRefusedAtOnceByTheRendererAndTheLoopedInput)
{
    // Opened without waiting: a pipe with no writer would block an ordinary open for ever, and
    // a device would be read without end.
    const auto pipe = folder.getChildFile ("pipe.wav");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    LoopedFileSource source;
    for (const auto& [file, reason] : { std::pair<juce::File, juce::String> { pipe, "it is a named pipe, not a file" },
                                        { juce::File ("/dev/zero"), "it is a device, not a file" } })
    {
        EXPECT_EQ (openAudioFile (file).problem, reason);
        EXPECT_EQ (source.load (file, 48000.0), "cannot open " + file.getFileName() + ": " + reason);
        std::ostringstream out, err;
        EXPECT_EQ (runRenderJob ({ file.getFullPathName().toStdString(), "-o", folder.getChildFile ("out.wav").getFullPathName().toStdString() },
                                 out, err, { thisPlugin::identity() }), 1);
        EXPECT_NE (err.str().find (reason.toStdString()), std::string::npos) << err.str();
    }
}
