// Korvane in time with a host's timeline through JUCE's own hosting (VST3 and LV2): a play head
// that counts quarter notes from the start of the song through tempo and meter changes, as
// VST3 hosts do, and every step's onset checked to the sample against the host's own grid.
#include "HostCheckSupport.h"
#include "HostTimeline.h"
#include "TimelineGrid.h"

#include <map>

namespace hostcheck
{
namespace
{
using timeline::Timeline;

class TimelinePlayHead : public juce::AudioPlayHead
{
public:
    explicit TimelinePlayHead (const Timeline& t) : map (t) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        const double q = map.quarterAt (frame);
        const auto bar = map.barAt (q);
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setBpm (map.tempoAt (frame).bpm);
        info.setTimeInSamples (frame);
        info.setTimeInSeconds ((double) frame / timeline::sampleRate);
        info.setPpqPosition (roundsPosition ? std::round (q * 1920.0) / 1920.0 : q);
        info.setPpqPositionOfLastBarStart (q - bar.quartersIn);
        info.setBarCount (bar.bar);
        info.setTimeSignature (TimeSignature { (int) bar.meter->beatsPerBar, bar.meter->beatUnit });
        return info;
    }

    const Timeline& map;
    int64_t frame = 0;
    bool playing = false;
    bool roundsPosition = false;   // to the nearest 1/1920 of a beat, as Ardour gives VST3 plug-ins
};

// Sets the tests' pattern (TimelineGrid.h) through the host's parameters.
void setCountingPattern (juce::AudioPluginInstance& plugin)
{
    std::map<juce::String, float> values { { "Attack", 0.0f }, { "Hold", 0.0f }, { "Decay", 0.0f }, { "Sustain", 1.0f },
        { "Release", 0.0f }, { "Swing", 0.0f }, { "TimeOffset", 0.5f }, { "PatternLength-A", 1.0f }, { "TripletMode-A", 0.0f } };
    for (int step = 1; step <= 16; ++step)
    {
        const juce::String nn = juce::String (step).paddedLeft ('0', 2);
        values["StepLength-" + nn + "-A"] = 0.375f;
        values["StepVolume-" + nn + "-A"] = timeline::volumeOf (step - 1);
    }
    for (auto* p : plugin.getParameters())
        if (const auto it = values.find (p->getName (64)); it != values.end())
            p->setValueNotifyingHost (it->second);
}

// Plays the host samples `hostSamples` (a jump in them is a loop or a locate), playing from
// `playFrom` on; the output's onsets.
std::vector<std::pair<int64_t, int>> play (juce::AudioPluginInstance& plugin, const Timeline& map,
                                           const std::vector<int64_t>& hostSamples, size_t playFrom, bool rounded = false)
{
    constexpr int block = 512;
    TimelinePlayHead head (map);
    head.roundsPosition = rounded;
    plugin.setPlayHead (&head);
    plugin.setPlayConfigDetails (2, 2, timeline::sampleRate, block);
    plugin.prepareToPlay (timeline::sampleRate, block);
    setCountingPattern (plugin);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    std::vector<float> out;
    for (size_t start = 0; start + block <= hostSamples.size(); start += block)
    {
        head.frame = hostSamples[start];
        head.playing = start >= playFrom;
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, block);
        midi.clear();
        plugin.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }
    plugin.releaseResources();
    plugin.setPlayHead (nullptr);
    return timeline::onsetsIn (out, playFrom);
}

std::vector<int64_t> straight (int64_t from, int64_t count)
{
    std::vector<int64_t> samples ((size_t) count);
    for (int64_t i = 0; i < count; ++i)
        samples[(size_t) i] = from + i;
    return samples;
}

void expectOnGrid (const std::string& what, const std::vector<std::pair<int64_t, int>>& expected,
                   const std::vector<std::pair<int64_t, int>>& found)
{
    const auto faults = timeline::compare (expected, found);
    check (faults.empty(), "every step on the host's grid (" + juce::String (what) + "):\n" + juce::String (faults));
    if (faults.empty())
        std::cout << "on the host's grid: " << what << " (" << expected.size() << " steps)" << std::endl;
}
} // namespace

void checkTimeline (const std::function<std::unique_ptr<juce::AudioPluginInstance>()>& load)
{
    // 120 BPM for four bars, 100 BPM from bar 5 (sample 384000): played from the start, and from
    // bar 6 after standing there.
    Timeline tempoChange;
    tempoChange.tempos = { { 0, 0.0, 120.0 }, { 384000, 16.0, 100.0 } };
    if (auto plugin = load())
    {
        const int64_t length = 384000 + 4 * 115200;
        expectOnGrid ("120 to 100 BPM at bar 5", tempoChange.grid (0, length - 512), play (*plugin, tempoChange, straight (0, length), 0));
    }
    if (auto plugin = load())
    {
        std::vector<int64_t> host (8 * 512, 499200);
        const auto played = straight (499200, 2 * 115200);
        host.insert (host.end(), played.begin(), played.end());
        auto expected = tempoChange.grid (499200, 499200 + 2 * 115200 - 1024);
        for (auto& onset : expected)
            onset.first += 8 * 512 - 499200;
        expectOnGrid ("played from bar 6", expected, play (*plugin, tempoChange, host, 8 * 512));
    }

    // 4/4 for bars 1-4, 3/4 for bars 5-7, 7/8 from bar 8, 100 BPM from bar 10.
    Timeline meters;
    meters.meters = { { 0, 0.0, 4.0f, 4 }, { 4, 16.0, 3.0f, 4 }, { 7, 25.0, 7.0f, 8 } };
    meters.tempos = { { 0, 0.0, 120.0 }, { 768000, 32.0, 100.0 } };
    if (auto plugin = load())
    {
        const int64_t length = 768000 + 4 * 100800;
        expectOnGrid ("4/4, 3/4, 7/8 and a tempo change", meters.grid (0, length - 512), play (*plugin, meters, straight (0, length), 0));
    }

    // Bars 3 and 4 looped, played three times from the start.
    Timeline steady;
    steady.tempos = { { 0, 0.0, 120.0 } };
    if (auto plugin = load())
    {
        auto host = straight (0, 384000);
        for (int pass = 0; pass < 2; ++pass)
        {
            const auto again = straight (192000, 192000);
            host.insert (host.end(), again.begin(), again.end());
        }
        expectOnGrid ("a loop played three times", steady.grid (0, (int64_t) host.size() - 512), play (*plugin, steady, host, 0));
    }

    // Positions rounded to 1/1920 of a beat, played from an odd sample: from the second beat on,
    // every step within a sample of the host's grid.
    if (auto plugin = load())
    {
        const int64_t from = 100003;
        std::vector<int64_t> host (8 * 512, from);
        const auto played = straight (from, 4 * 24000);
        host.insert (host.end(), played.begin(), played.end());
        auto expected = steady.grid (from + 24000, from + 4 * 24000 - 1024);
        for (auto& onset : expected)
            onset.first += 8 * 512 - from;
        auto found = play (*plugin, steady, host, 8 * 512, true);
        found.erase (found.begin(), std::find_if (found.begin(), found.end(), [&] (const auto& f) { return f.first > expected.front().first - 100; }));
        expectOnGrid ("positions rounded to 1/1920 beat, from an odd sample", expected, found);
    }
}
} // namespace hostcheck
