// What real hosts send: no play head, positions without ppq or tempo, positions only in some
// blocks. The gate keeps time whenever a usable transport can be had, and otherwise leaves the
// audio exactly as it came.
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

bool passesUntouched (juce::AudioPlayHead* head, std::function<void (GateRenderer&)> prepare = {})
{
    GateRenderer r;
    everythingOn (r);
    if (prepare) prepare (r);
    r.processor.setPlayHead (head);
    juce::AudioBuffer<float> buffer (2, 512), original (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 20; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, testSignal (c, block * 512 + i));
        original.makeCopyOf (buffer);
        r.processor.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            if (std::memcmp (buffer.getReadPointer (c), original.getReadPointer (c), 512 * sizeof (float)) != 0)
                return false;
    }
    return true;
}
}

TEST (HostTransport, WithoutAPlayHeadOrAUsableTempoTheBlockIsBitIdentical)
{
    EXPECT_TRUE (passesUntouched (nullptr));

    for (double bpm : { 0.0, -120.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        TestPlayHead head;
        head.position = TestPlayHead::playingAt (bpm, 0.0);
        EXPECT_TRUE (passesUntouched (&head)) << "tempo " << bpm;
    }

    TestPlayHead noTempo; // what plug-in validators send
    PositionInfo info;
    info.setIsPlaying (true);
    info.setPpqPosition (0.0);
    noTempo.position = info;
    EXPECT_TRUE (passesUntouched (&noTempo));

    TestPlayHead noPosition;
    EXPECT_TRUE (passesUntouched (&noPosition));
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
