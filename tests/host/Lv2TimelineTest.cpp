// Korvane's LV2 build in time with a host's timeline as Ardour sends it: time:Position objects
// with the frame, the speed, the bar (from 0) and the beat in the bar, the meter and the tempo,
// but no beat count from the start, and only when something changed (the first block, a tempo
// change, a jump). Every step's onset is checked to the sample against the host's own grid.
#include "Lv2TestHost.h"
#include "TimelineGrid.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{
using namespace lv2host;
using timeline::Timeline;
using timeline::compare;
using timeline::volumeOf;

// What Ardour sends for the block starting at `sample`.
Lv2Instance::TimePosition positionAt (const Timeline& t, int64_t sample, bool playing)
{
    const auto at = t.barAt (t.quarterAt (sample));
    Lv2Instance::TimePosition p;
    p.frame = sample;
    p.speed = playing ? 1.0f : 0.0f;
    p.bar = at.bar;
    p.barBeat = (float) (at.quartersIn * at.meter->beatUnit / 4.0);
    p.beatsPerBar = at.meter->beatsPerBar;
    p.beatUnit = at.meter->beatUnit;
    p.beatsPerMinute = (float) t.tempoAt (sample).bpm;
    return p;
}

// When the host sends a position: on a change (the first block, tempo changes, jumps); in every
// block (Ardour while it plays); or at the start and in the first block of each beat, in
// qtractor's shape (time:barBeat the beats before the bar, time:beat the whole beat in the bar
// from 1).
enum class Sends { onChange, everyBlock, eachBeatWithWholeBeat };

const char* nameOf (Sends s)
{
    return s == Sends::onChange ? "positions on change" : s == Sends::everyBlock ? "positions in every block" : "positions on each beat";
}

class Lv2Timeline : public ::testing::TestWithParam<uint32_t>
{
protected:
    void SetUp() override
    {
        if (bundlePath().empty())
            GTEST_SKIP() << "KORVANE_LV2_BUNDLE names no bundle";
        plugin = std::make_unique<Lv2Instance> (bundlePath(), GetParam());
        ASSERT_TRUE (plugin->isRunning());
        for (const auto& [name, value] : std::vector<std::pair<std::string, float>> {
                 { "Attack", 0.0f }, { "Hold", 0.0f }, { "Decay", 0.0f }, { "Sustain", 1.0f }, { "Release", 0.0f },
                 { "Swing", 0.0f }, { "TimeOffset", 0.5f }, { "PatternLength-A", 1.0f }, { "TripletMode-A", 0.0f } })
            plugin->set (name, value);
        for (int step = 1; step <= 16; ++step)
        {
            const std::string nn = (step < 10 ? "0" : "") + std::to_string (step);
            plugin->set ("StepLength-" + nn + "-A", 0.375f);
            plugin->set ("StepVolume-" + nn + "-A", volumeOf (step - 1));
        }
    }

    // Plays the host's samples `hostSamples` (one per output sample: a loop or a start elsewhere
    // is a jump in them), playing from `playFrom` on, and returns the output's onsets.
    std::vector<std::pair<int64_t, int>> play (const Timeline& timeline, const std::vector<int64_t>& hostSamples,
                                               size_t playFrom, Sends sends)
    {
        const uint32_t block = plugin->getBlockSize();
        std::vector<float> out;
        out.reserve (hostSamples.size());
        const Timeline::Tempo* lastTempo = nullptr;
        double lastBeat = -1.0;
        for (size_t start = 0; start + block <= hostSamples.size(); start += block)
        {
            const int64_t frame = hostSamples[start];
            const bool playing = start >= playFrom;
            const bool jumped = start == 0 || frame != hostSamples[start - 1] + (playing ? 1 : 0) || start == playFrom;
            const auto* tempo = &timeline.tempoAt (frame);
            const auto beat = std::floor (timeline.quarterAt (frame));
            if (sends == Sends::everyBlock || jumped || tempo != lastTempo || (sends == Sends::eachBeatWithWholeBeat && beat != lastBeat))
            {
                auto p = positionAt (timeline, frame, playing);
                if (sends == Sends::eachBeatWithWholeBeat)
                {
                    p.beat = std::floor (*p.barBeat) + 1.0;
                    p.barBeat = (float) (*p.bar * *p.beatsPerBar);
                }
                plugin->position (p);
            }
            lastTempo = tempo;
            lastBeat = beat;
            for (int channel = 0; channel < 2; ++channel)
                std::fill_n (plugin->input (channel), block, 1.0f);
            plugin->run();
            out.insert (out.end(), plugin->output (0), plugin->output (0) + block);
        }

        return timeline::onsetsIn (out, playFrom);
    }

    static std::vector<int64_t> straight (int64_t from, int64_t count)
    {
        std::vector<int64_t> samples ((size_t) count);
        for (int64_t i = 0; i < count; ++i)
            samples[(size_t) i] = from + i;
        return samples;
    }

    std::unique_ptr<Lv2Instance> plugin;
};

// 120 BPM for four bars of 4/4, then 100 BPM from bar 5 (sample 384000).
Timeline tempoChangeAtBar5()
{
    Timeline t;
    t.tempos = { { 0, 0.0, 120.0 }, { 384000, 16.0, 100.0 } };
    return t;
}
} // namespace

TEST_P (Lv2Timeline, ATempoChangeKeepsEveryStepOnTheHostsGrid)
{
    const auto timeline = tempoChangeAtBar5();
    const int64_t length = 384000 + 4 * 115200;
    for (const auto sends : { Sends::onChange, Sends::everyBlock, Sends::eachBeatWithWholeBeat })
    {
        SetUp();
        const auto found = play (timeline, straight (0, length), 0, sends);
        EXPECT_EQ (compare (timeline.grid (0, length - 512), found), "") << nameOf (sends);
    }
}

TEST_P (Lv2Timeline, PlaybackStartedLaterInTheSongStartsOnTheHostsStep)
{
    // Stopped at bar 6 for a few blocks (the gate runs on by itself), then played from there;
    // and played from the middle of step 5 (bar 6, second beat), where step 5's short note has
    // already ended: the gate stays closed until step 6.
    const auto timeline = tempoChangeAtBar5();
    for (const auto sends : { Sends::onChange, Sends::eachBeatWithWholeBeat })
        for (const int64_t from : { int64_t (499200), int64_t (499200 + 28800 + 3600) })
        {
            // qtractor's shape gives whole beats only: inside a beat, after an earlier tempo
            // change, the position is the beat's start (see the next test for one tempo).
            if (sends == Sends::eachBeatWithWholeBeat && from != 499200)
                continue;
            SetUp();
            std::vector<int64_t> host (8 * 512, from);
            const auto played = straight (from, 2 * 115200);
            host.insert (host.end(), played.begin(), played.end());
            const auto found = play (timeline, host, 8 * 512, sends);

            auto expected = timeline.grid (from, from + 2 * 115200 - 1024);
            for (auto& [at, step] : expected)
                at += 8 * 512 - from;
            EXPECT_EQ (compare (expected, found), "") << "played from host sample " << from << ", " << nameOf (sends);
        }
}

TEST_P (Lv2Timeline, WholeBeatsInQtractorsShapeStartInsideABeatWhereTheSongKeepsOneTempo)
{
    // Played from odd samples inside a beat of a song at 120 BPM throughout: the position is
    // the frame's at the tempo, which lies in the beat the host names. 331111 is 1111 samples
    // into step 8, whose short note (2700 samples) sounds on from there; 100003 is 4003 samples
    // into step 5, whose note is over.
    Timeline timeline;
    timeline.tempos = { { 0, 0.0, 120.0 } };
    for (const int64_t from : { int64_t (100003), int64_t (331111) })
    {
        SetUp();
        std::vector<int64_t> host (8 * 512, from);
        const auto played = straight (from, 2 * 96000);
        host.insert (host.end(), played.begin(), played.end());
        const auto found = play (timeline, host, 8 * 512, Sends::eachBeatWithWholeBeat);
        auto expected = timeline.grid (from, from + 2 * 96000 - 1024);
        for (auto& [at, step] : expected)
            at += 8 * 512 - from;
        if (from == 331111)
            expected.insert (expected.begin(), { 8 * 512, 7 });
        EXPECT_EQ (compare (expected, found), "") << "played from host sample " << from;
    }
}

TEST_P (Lv2Timeline, MeterChangesCountQuarterNotesAsTheSongPlaysOn)
{
    // 4/4 for bars 1-4, 3/4 for bars 5-7, 7/8 from bar 8, at 120 BPM; 100 BPM from bar 10. A
    // four-beat pattern starts the 3/4 bars on steps 1, 13 and 9, and after the tempo change
    // goes on counting quarter notes from the start of the song: bar 10 starts 32 quarters in
    // (counted in 7/8 from the start, it would be 31.5).
    Timeline timeline;
    timeline.meters = { { 0, 0.0, 4.0f, 4 }, { 4, 16.0, 3.0f, 4 }, { 7, 25.0, 7.0f, 8 } };
    timeline.tempos = { { 0, 0.0, 120.0 }, { 768000, 32.0, 100.0 } };
    const int64_t length = 768000 + 4 * 100800;
    for (const auto sends : { Sends::onChange, Sends::everyBlock })
    {
        SetUp();
        const auto found = play (timeline, straight (0, length), 0, sends);
        const auto expected = timeline.grid (0, length - 512);
        EXPECT_EQ (compare (expected, found), "") << nameOf (sends);
        for (const auto& [at, step] : expected)
            for (const auto& [barStart, barStep] : { std::pair<int64_t, int> { 384000, 0 }, { 456000, 12 }, { 528000, 8 } })
                if (at == barStart)
                    EXPECT_EQ (step, barStep) << "the 3/4 bar at " << barStart;
    }
}

TEST_P (Lv2Timeline, ALoopPlayedThreeTimesPlaysEveryStepOnceOnTheGrid)
{
    // Bars 3 and 4 looped, played from the start: the host jumps back from sample 384000 to
    // 192000 twice. The pattern (four beats) runs on through the jumps.
    Timeline timeline;
    timeline.tempos = { { 0, 0.0, 120.0 } };
    auto host = straight (0, 384000);
    for (int pass = 0; pass < 2; ++pass)
    {
        const auto again = straight (192000, 192000);
        host.insert (host.end(), again.begin(), again.end());
    }
    const auto found = play (timeline, host, 0, Sends::onChange);
    EXPECT_EQ (compare (timeline.grid (0, (int64_t) host.size() - 512), found), "");
}

INSTANTIATE_TEST_SUITE_P (BlockSizes, Lv2Timeline, ::testing::Values (64u, 512u),
                          [] (const ::testing::TestParamInfo<uint32_t>& info) { return "Blocks" + std::to_string (info.param); });
