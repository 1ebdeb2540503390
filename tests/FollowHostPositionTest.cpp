// "Follow Host Position" heard on rendered audio: with it on, a host's loop or relocation moves
// the pattern to the host's position; steady play sounds exactly as with it off.
#include "GateRenderer.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace
{
using PositionInfo = juce::AudioPlayHead::PositionInfo;
constexpr float shortStep = 0.375f;
constexpr double samplesPerBeat = 24000.0; // 120 BPM at 48 kHz

// How a host reports one position.
enum class Report { ppqAndSamples, ppqOnly, samplesOnly, roundedPpqAndSamples, roundedPpqOnly, jitteringPpqOnly,
                    everyThirdBlock };

const char* nameOf (Report r)
{
    switch (r)
    {
        case Report::ppqAndSamples: return "ppq and samples";
        case Report::ppqOnly: return "ppq only";
        case Report::samplesOnly: return "samples only";
        case Report::roundedPpqAndSamples: return "ppq rounded to 1/1920 beat, and samples";
        case Report::roundedPpqOnly: return "ppq rounded to 1/1920 beat only";
        case Report::jitteringPpqOnly: return "ppq off by up to 1/200 beat, no samples";
        case Report::everyThirdBlock: return "ppq and samples in every third block only";
    }
    return "";
}

PositionInfo positionAt (Report r, juce::int64 hostSample, juce::int64 block)
{
    double ppq = (double) hostSample / samplesPerBeat;
    if (r == Report::roundedPpqAndSamples || r == Report::roundedPpqOnly)
        ppq = std::round (ppq * 1920.0) / 1920.0;
    if (r == Report::jitteringPpqOnly)
        ppq += (block % 3 - 1) * 0.005;

    PositionInfo info;
    info.setBpm (120.0);
    info.setIsPlaying (true);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature {});
    if (r != Report::samplesOnly)
        info.setPpqPosition (ppq);
    if (r == Report::ppqAndSamples || r == Report::samplesOnly || r == Report::roundedPpqAndSamples || r == Report::everyThirdBlock)
        info.setTimeInSamples (hostSample);
    return info;
}

constexpr Report allReports[] = { Report::ppqAndSamples, Report::ppqOnly, Report::samplesOnly,
                                  Report::roundedPpqAndSamples, Report::roundedPpqOnly, Report::jitteringPpqOnly,
                                  Report::everyThirdBlock };
// Hosts whose loop start is reported exactly (a jittering host anchors wherever it says).
constexpr Report exactReports[] = { Report::ppqAndSamples, Report::ppqOnly, Report::samplesOnly,
                                    Report::roundedPpqAndSamples, Report::roundedPpqOnly };

// A plain gate over a constant input, steps at volumes (k + 1) / 16 so a level names its step.
void numberedPattern (GateRenderer& r)
{
    r.setPlainEnvelope();
    std::vector<float> volumes;
    for (int s = 0; s < 16; ++s)
        volumes.push_back ((float) (s + 1) / 16.0f);
    r.setSteps (std::vector<float> (16, shortStep), volumes);
}

int stepAt (const std::vector<float>& out, juce::int64 i)
{
    return (int) std::lround (out[(size_t) i] * 16.0f) - 1;
}

std::vector<juce::int64> noteStarts (const std::vector<float>& out, juce::int64 from, juce::int64 to)
{
    std::vector<juce::int64> starts;
    bool silent = true;
    for (auto i = from; i < to; ++i)
    {
        const bool sounding = std::abs (out[(size_t) i]) > 1.0e-4f;
        if (sounding && silent)
            starts.push_back (i - from);
        silent = ! sounding;
    }
    return starts;
}

// Renders with the host looping [0, loopBeats) (the host's position in samples jumps back too).
std::vector<float> renderLoop (Report report, bool follow, double loopBeats, juce::int64 length, int blockSize = 500)
{
    GateRenderer r (48000.0, 2, blockSize);
    numberedPattern (r);
    r.processor.setFollowHostPosition (follow);
    const auto loopLength = (juce::int64) std::llround (loopBeats * samplesPerBeat);
    r.beforeBlock = [report, loopLength, blockSize] (TestPlayHead& head, juce::int64 pos, int)
    {
        head.position = positionAt (report, pos % loopLength, pos / blockSize);
    };
    return r.render (length)[0];
}
} // namespace

TEST (FollowHostPosition, SteadyPlaySoundsTheSameWithTheOptionOnForEveryKindOfHost)
{
    for (const auto report : allReports)
    {
        GateRenderer off, on;
        for (auto* r : { &off, &on })
        {
            numberedPattern (*r);
            r->set ("Swing", 0.6f);
            r->set ("TimeOffset", 0.7f);
            r->set ("EchoActive", 1.0f);
            r->beforeBlock = [report, r] (TestPlayHead& head, juce::int64 pos, int)
            {
                const auto block = pos / r->blockSize;
                if (report == Report::everyThirdBlock && block % 3 != 0)
                    head.position = juce::nullopt; // the gate continues from the last position
                else
                    head.position = positionAt (report, pos, block);
            };
        }
        on.processor.setFollowHostPosition (true);
        const auto a = off.render (5 * 4 * 24000);
        const auto b = on.render (5 * 4 * 24000);
        // Only the output noise (at most 0.00001 each) may differ.
        float largest = 0.0f;
        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < a[c].size(); ++i)
                largest = std::max (largest, std::abs (a[c][i] - b[c][i]));
        EXPECT_LE (largest, 2.0f * noiseBound + 1.0e-7f) << nameOf (report);
    }
}

TEST (FollowHostPosition, EveryPassOfAThreeBeatLoopPlaysTheSameStepsAtTheSameSamples)
{
    constexpr juce::int64 pass = 72000;
    std::vector<juce::int64> expected;
    for (int s = 0; s < 12; ++s)
        expected.push_back (s * 6000);

    for (const auto report : exactReports)
    {
        const auto out = renderLoop (report, true, 3.0, 4 * pass);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ (noteStarts (out, k * pass, (k + 1) * pass), expected) << nameOf (report) << ", pass " << k;
            EXPECT_EQ (stepAt (out, k * pass + 100), 0) << nameOf (report) << ", pass " << k;
            EXPECT_EQ (stepAt (out, k * pass + 11 * 6000 + 100), 11) << nameOf (report) << ", pass " << k;
        }
    }
}

TEST (FollowHostPosition, WithTheOptionOffTheLoopDriftsAwayFromThePattern)
{
    constexpr juce::int64 pass = 72000;
    const auto out = renderLoop (Report::ppqAndSamples, false, 3.0, 3 * pass);
    // The pattern counts on: the second pass begins on step 12 (the fourth beat), the third on step 8.
    EXPECT_EQ (stepAt (out, 100), 0);
    EXPECT_EQ (stepAt (out, pass + 100), 12);
    EXPECT_EQ (stepAt (out, 2 * pass + 100), 8);
}

TEST (FollowHostPosition, ARelocationIntoTheMiddleOfAStepLandsOnThatStep)
{
    // After 1 beat the host jumps to 2.5625 beats: a quarter into step 10 (0-based), whose
    // note sounds on there, as it would have by then.
    struct Case { Report report; bool follow; int stepAfterJump; juce::int64 nextNote; };
    const Case cases[] = {
        { Report::ppqAndSamples, true, 10, 4500 },   // step 11 begins where the host reaches 2.75 beats
        { Report::ppqOnly, true, 10, 4500 },
        { Report::samplesOnly, true, 10, 4500 },
        { Report::roundedPpqAndSamples, true, 10, 4500 },
        { Report::ppqAndSamples, false, 4, 6000 },   // the pattern carries on from step 4
    };
    for (const auto& c : cases)
    {
        GateRenderer r (48000.0, 2, 400);
        numberedPattern (r);
        r.processor.setFollowHostPosition (c.follow);
        r.beforeBlock = [&c] (TestPlayHead& head, juce::int64 pos, int)
        {
            const auto hostSample = pos < 24000 ? pos : pos - 24000 + 61500;
            head.position = positionAt (c.report, hostSample, pos / 400);
        };
        const auto out = r.render (24000 + 12000)[0];
        SCOPED_TRACE (::testing::Message() << nameOf (c.report) << (c.follow ? ", following" : ", not following"));
        EXPECT_EQ (stepAt (out, 24000 + 200), c.stepAfterJump);
        // A note at the jump itself, then the next step's note where its step begins.
        const auto starts = noteStarts (out, 24000, 24000 + 12000);
        ASSERT_GE (starts.size(), 2u);
        EXPECT_EQ (starts[0], 0);
        EXPECT_EQ (starts[1], c.nextNote);
        EXPECT_EQ (stepAt (out, 24000 + c.nextNote + 200), c.stepAfterJump + 1);
    }
}

TEST (FollowHostPosition, AJumpByAWholePatternKeepsTheEchoAndTheEnvelopeGoing)
{
    // A jump of exactly one 4-beat pattern lands on the same step at the same place in it, so
    // following it must change nothing: the note sounding goes on and the echo keeps its tail.
    GateRenderer off, on;
    for (auto* r : { &off, &on })
    {
        r->setPlainEnvelope();
        r->set ("Sustain", 1.0f);
        r->set ("Release", 1.0f);
        r->set ("EchoActive", 1.0f);
        r->setSteps (std::vector<float> (16, 0.625f));
        r->beforeBlock = [] (TestPlayHead& head, juce::int64 pos, int)
        {
            head.position = positionAt (Report::ppqAndSamples, pos < 30000 ? pos : pos + 4 * 24000, 0);
        };
    }
    on.processor.setFollowHostPosition (true);
    auto sine = [] (int c, juce::int64 i) { return 0.5f * (float) std::sin (0.01 * (double) i + c); };
    const auto a = off.render (60000, sine);
    const auto b = on.render (60000, sine);
    float largest = 0.0f;
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < a[c].size(); ++i)
            largest = std::max (largest, std::abs (a[c][i] - b[c][i]));
    EXPECT_LE (largest, 2.0f * noiseBound + 1.0e-7f);
}
