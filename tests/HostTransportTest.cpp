// What real hosts send: no play head, positions without ppq or tempo, positions only in some
// blocks, positions counted in bars of the current meter. The gate keeps time whenever a usable
// transport can be had, and otherwise stands open while the gains, mute all and the effects work.
#include "GateRenderer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace korvane;
using namespace korvane::testing;

namespace
{
using PositionInfo = juce::AudioPlayHead::PositionInfo;

float testSignal (int channel, juce::int64 i)
{
    return 0.7f * (float) std::sin (0.003 * (double) i * (channel + 1));
}

void everythingOn (GateRenderer& r)
{
    r.set ("LowpassActive", 1.0f);
    r.set ("DriveActive", 1.0f);
    r.set ("EchoActive", 1.0f);
    r.set ("InputGain", 0.8f);
}

// Renders with the given play-head report per block and compares with a render whose host
// gives tempo, ppq and playing in every block.
float largestDifferenceFromFullTransport (std::function<juce::Optional<PositionInfo> (juce::int64 pos)> report)
{
    GateRenderer reference, subject;
    everythingOn (reference);
    everythingOn (subject);
    subject.beforeBlock = [&] (TestPlayHead& head, juce::int64 pos, int) { head.position = report (pos); };
    const auto a = reference.render (4 * 24000, testSignal);
    const auto b = subject.render (4 * 24000, testSignal);
    float largest = 0.0f;
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < a[c].size(); ++i)
            largest = std::max (largest, std::abs (a[c][i] - b[c][i]));
    return largest;
}

// Renders 20 blocks with the given play head (none when null) and returns both channels.
std::vector<std::vector<float>> renderWith (juce::AudioPlayHead* head, const std::function<void (GateRenderer&)>& prepare)
{
    GateRenderer r;
    everythingOn (r);
    r.set ("EchoActive", 0.0f); // the echo would carry the first blocks' differences on
    if (prepare) prepare (r);
    r.processor.setPlayHead (head);
    r.processor.seedOutputNoise (7);
    std::vector<std::vector<float>> out (2);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 20; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, testSignal (c, block * 512 + i));
        r.processor.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            out[(size_t) c].insert (out[(size_t) c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + 512);
    }
    return out;
}

// Without a usable tempo the gate stands open, as when it is not running, and the rest works:
// the output equals that of a host that is stopped with auto-run off; mute all silences it, the
// output gain scales it.
std::string gateStandsOpen (juce::AudioPlayHead* head)
{
    TestPlayHead stopped;
    stopped.position = TestPlayHead::playingAt (120.0, 0.0, false);
    const auto notRunning = [] (GateRenderer& r) { r.processor.setInternalValue ("viAutoRunInStopMode", false); };
    const auto expected = renderWith (&stopped, notRunning);
    const auto open = renderWith (head, {});
    const auto muted = renderWith (head, [] (GateRenderer& r) { r.set ("MuteAll", 1.0f); });
    const auto quieter = renderWith (head, [] (GateRenderer& r) { r.set ("OutputGain", 0.0f); }); // -24 dB
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < expected[c].size(); ++i)
        {
            const auto where = " at sample " + std::to_string (i) + " of channel " + std::to_string (c);
            if (std::abs (open[c][i] - expected[c][i]) > 1.0e-6f)
                return "not as a gate that is not running: " + std::to_string (open[c][i]) + " for " + std::to_string (expected[c][i]) + where;
            if (std::abs (muted[c][i]) > noiseBound)
                return "not silent with mute all" + where;
            if (std::abs (quieter[c][i]) > std::abs (open[c][i]) * 0.1f + 2.0f * noiseBound)
                return "not quieter with the output gain down" + where;
        }
    return {};
}
} // namespace

TEST (HostTransport, WithoutAPlayHeadOrAUsableTempoTheGateStandsOpenAndTheRestWorks)
{
    EXPECT_EQ (gateStandsOpen (nullptr), "");

    for (double bpm : { 0.0, -120.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        TestPlayHead head;
        head.position = TestPlayHead::playingAt (bpm, 0.0);
        EXPECT_EQ (gateStandsOpen (&head), "") << "tempo " << bpm;
    }

    TestPlayHead noTempo; // what plug-in validators send
    PositionInfo info;
    info.setIsPlaying (true);
    info.setPpqPosition (0.0);
    noTempo.position = info;
    EXPECT_EQ (gateStandsOpen (&noTempo), "");

    TestPlayHead noPosition;
    EXPECT_EQ (gateStandsOpen (&noPosition), "");
}

TEST (HostTransport, APositionWithoutPpqTakesItFromTheTimeInSamplesOrTheBar)
{
    // Hosts that give tempo, playing state and frame but no ppq keep the gate in time.
    const float fromTime = largestDifferenceFromFullTransport ([] (juce::int64 pos)
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setIsPlaying (true);
        info.setTimeInSamples (pos);
        return juce::Optional<PositionInfo> (info);
    });
    EXPECT_LE (fromTime, 2.5f * noiseBound);

    // Only a bar count and time signature: the bar's start. Bar 2 of 3/4 is 6 beats in.
    GateRenderer r;
    r.beforeBlock = [] (TestPlayHead& head, juce::int64, int)
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setIsPlaying (true);
        info.setBarCount (2);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 3, 4 });
        head.position = info;
    };
    r.render (512);
    EXPECT_DOUBLE_EQ (r.processor.getPipeline().getClock().getAnchorPpq(), 6.0);
    EXPECT_DOUBLE_EQ (r.processor.getPpqPosition(), 6.0);
}

TEST (HostTransport, BlocksWithoutAPositionContinueFromTheLastKnownTransport)
{
    // Hosts that send the position only when the transport changes.
    const float onlyFirstBlock = largestDifferenceFromFullTransport ([] (juce::int64 pos)
    {
        return pos == 0 ? juce::Optional<PositionInfo> (TestPlayHead::playingAt (120.0, 0.0)) : juce::nullopt;
    });
    EXPECT_LE (onlyFirstBlock, 2.5f * noiseBound);

    // A tempo of 0 or NaN in the middle of playback counts as no position.
    const float badTempoLater = largestDifferenceFromFullTransport ([] (juce::int64 pos)
    {
        const double ppq = (double) pos / 24000.0;
        if (pos >= 20000 && pos < 40000)
            return juce::Optional<PositionInfo> (TestPlayHead::playingAt (0.0, ppq));
        if (pos >= 60000)
            return juce::Optional<PositionInfo> (TestPlayHead::playingAt (std::numeric_limits<double>::quiet_NaN(), ppq));
        return juce::Optional<PositionInfo> (TestPlayHead::playingAt (120.0, ppq));
    });
    EXPECT_LE (badTempoLater, 2.5f * noiseBound);

    GateRenderer r;
    r.beforeBlock = [] (TestPlayHead& head, juce::int64 pos, int)
    {
        head.position = pos == 0 ? juce::Optional<PositionInfo> (TestPlayHead::playingAt (120.0, 0.0)) : juce::nullopt;
    };
    r.render (24000);
    // The last block of 512-sample blocks over 24000 samples starts at sample 23552.
    EXPECT_NEAR (r.processor.getPpqPosition(), 23552.0 / 24000.0, 1.0e-9);
    EXPECT_EQ (r.processor.getBpm(), 120.0);
}

namespace
{
// A report as an LV2 host gives it through Korvane's wrapper: the bar and the beat in it, the
// position counted in the bar's meter from the start, the host's time in samples.
HostPositionReport barReport (std::int64_t frame, bool playing, std::int64_t bar, double beatInBar, int num, int den, double bpm = 120.0)
{
    HostPositionReport r;
    r.isPlaying = playing;
    r.bpm = bpm;
    r.timeInSamples = frame;
    r.barCount = bar;
    r.timeSigNumerator = num;
    r.timeSigDenominator = den;
    r.ppqPosition = (double) bar * num * 4.0 / den + beatInBar * 4.0 / den;
    r.ppqCountsBarsInCurrentMeter = true;
    return r;
}
} // namespace

TEST (HostTransport, APositionCountedInTheCurrentMeterCountsQuarterNotesWhileTheHostPlaysOn)
{
    // 120 BPM at 48 kHz in blocks of 24000 samples (half a bar of 4/4 each): 4/4 for bars 0-3,
    // 3/4 for bars 4-6, 7/8 from bar 7. Quarter notes from the start: bar 4 at 16, bar 7 at 25,
    // bar 9 at 32.
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, HostPositionReport>> reports; // block index, report
        int block;                                                // the block read
        double quarters;                                          // where it is
    };
    const std::vector<Case> cases {
        { "reported at the start and in 3/4", { { 0, barReport (0, true, 0, 0, 4, 4) }, { 16, barReport (384000, true, 4, 0, 3, 4) },
                                                { 18, barReport (432000, true, 4, 2, 3, 4) } }, 18, 18.0 },
        { "reported at the meter changes", { { 0, barReport (0, true, 0, 0, 4, 4) }, { 16, barReport (384000, true, 4, 0, 3, 4) },
                                             { 25, barReport (600000, true, 7, 0, 7, 8) }, { 26, barReport (624000, true, 7, 2, 7, 8) } }, 26, 26.0 },
        { "no report between the start and bar 9", { { 0, barReport (0, true, 0, 0, 4, 4) }, { 32, barReport (768000, true, 9, 0, 7, 8) } }, 32, 32.0 },
        { "a jump starts the count afresh", { { 0, barReport (0, true, 0, 0, 4, 4) }, { 16, barReport (384000, true, 4, 0, 3, 4) },
                                              { 20, barReport (960000, true, 10, 0, 7, 8) } }, 20, 35.0 },
        { "stopped and started where it stopped", { { 0, barReport (0, true, 0, 0, 4, 4) }, { 16, barReport (384000, false, 4, 0, 3, 4) },
                                                    { 20, barReport (384000, true, 4, 0, 3, 4) } }, 20, 16.0 },
        { "located while stopped", { { 0, barReport (0, true, 0, 0, 4, 4) }, { 16, barReport (384000, false, 4, 0, 3, 4) },
                                     { 20, barReport (456000, true, 5, 0, 3, 4) } }, 20, 15.0 },
    };
    for (const auto& c : cases)
    {
        HostTransportResolver resolver;
        std::optional<HostTransport> t;
        for (int block = 0; block <= c.block; ++block)
        {
            const HostPositionReport* report = nullptr;
            for (const auto& [at, r] : c.reports)
                if (at == block)
                    report = &r;
            t = resolver.resolve (report, 48000.0, 24000);
        }
        ASSERT_TRUE (t.has_value());
        EXPECT_DOUBLE_EQ (t->ppqPosition, c.quarters) << c.what;
    }
}

TEST (HostTransport, APositionRoundedByTheHostStillPutsTheStepsOnItsSampleGrid)
{
    // A host that gives quarter notes rounded to the nearest 1/1920 of a beat (6.25 samples at
    // 120 BPM), with its exact time in samples, started at odd samples: after the first beat
    // every step begins within a sample of the host's own sample for it.
    for (const juce::int64 start : { 100003, 77777, 12345 })
    {
        GateRenderer r;
        r.setPlainEnvelope();
        std::vector<float> volumes;
        for (int s = 0; s < 16; ++s)
            volumes.push_back ((float) (s + 1) / 16.0f);
        r.setSteps (std::vector<float> (16, 0.375f), volumes);
        r.beforeBlock = [start] (TestPlayHead& head, juce::int64 pos, int)
        {
            const auto hostSample = start + pos;
            PositionInfo info;
            info.setBpm (120.0);
            info.setIsPlaying (true);
            info.setTimeInSamples (hostSample);
            info.setPpqPosition (std::round ((double) hostSample / 24000.0 * 1920.0) / 1920.0);
            head.position = info;
        };
        const auto out = r.render (4 * 24000)[0];
        for (auto step = start / 6000 + 5; step * 6000 < start + 4 * 24000 - 6000; ++step)
        {
            const auto expected = step * 6000 - start;
            const auto found = GateRenderer::firstAbove (out, expected - 100, 0.001f);
            EXPECT_LE (std::abs (found - expected), 1) << "step at host sample " << step * 6000 << ", started at " << start;
            EXPECT_NEAR (out[(size_t) expected + 300], (float) (step % 16 + 1) / 16.0f, 1.0e-3f);
        }
    }
}

TEST (HostTransport, CyclesTheHostDroppedAreFollowedAsTheSongWentOn)
{
    // A JACK host that missed two periods of 256 samples: its time and position move on by 512
    // samples more than the gate played. The steps after it land on the host's grid again
    // (120 BPM: a step every 6000 host samples), without Follow Host Position.
    GateRenderer r (48000.0, 2, 256);
    r.setPlainEnvelope();
    std::vector<float> volumes;
    for (int s = 0; s < 16; ++s)
        volumes.push_back ((float) (s + 1) / 16.0f);
    r.setSteps (std::vector<float> (16, 0.375f), volumes);
    const juce::int64 dropAt = 40 * 256;
    r.beforeBlock = [dropAt] (TestPlayHead& head, juce::int64 pos, int)
    {
        const auto hostSample = pos < dropAt ? pos : pos + 512;
        PositionInfo info;
        info.setBpm (120.0);
        info.setIsPlaying (true);
        info.setTimeInSamples (hostSample);
        info.setPpqPosition ((double) hostSample / 24000.0);
        head.position = info;
    };
    const auto out = r.render (4 * 6000)[0];
    for (juce::int64 step = 2; step * 6000 - 512 < 4 * 6000 - 1000; ++step)
    {
        const auto expected = step * 6000 - 512; // the host's sample for the step, in the output
        EXPECT_EQ (GateRenderer::firstAbove (out, expected - 200, 0.001f), expected) << "step " << step + 1;
        EXPECT_NEAR (out[(size_t) expected + 300], (float) (step + 1) / 16.0f, 1.0e-3f);
    }

    // A jump back (a loop) or far ahead (a click on the timeline) is not followed by default.
    GateRenderer loop (48000.0, 2, 256);
    loop.setPlainEnvelope();
    loop.setSteps (std::vector<float> (16, 0.375f), volumes);
    loop.beforeBlock = [dropAt] (TestPlayHead& head, juce::int64 pos, int)
    {
        const auto hostSample = pos < dropAt ? pos : pos + 48000;
        head.position = TestPlayHead::playingAt (120.0, (double) hostSample / 24000.0);
        auto info = *head.position;
        info.setTimeInSamples (hostSample);
        head.position = info;
    };
    const auto steady = loop.render (4 * 6000)[0];
    EXPECT_EQ (GateRenderer::firstAbove (steady, 2 * 6000 - 200, 0.001f), 2 * 6000) << "one second ahead: the pattern counts on";
}
