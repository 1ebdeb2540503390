#include "processor/StereoEcho.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <vector>
#if defined (__SSE__) || defined (__x86_64__)
 #include <xmmintrin.h>
#endif

using namespace korvane;

namespace
{
constexpr int N = StereoEcho::bufferLength;

// One echo with settings per test; renders and collects the non-zero output samples.
struct EchoFixture : testing::Test
{
    std::unique_ptr<StereoEcho> echo = std::make_unique<StereoEcho>();
    StereoEcho::Settings s;

    EchoFixture()
    {
        s.echoOn = true;
        s.level = 0.5f;
        s.feedback = 0.4f;
        s.stereo = true;
    }

    // Feeds `length` samples: a click of 1 on the left (or right) at sample 0, silence after.
    // Returns position -> value of every non-zero output sample, per channel.
    std::pair<std::map<int, float>, std::map<int, float>> renderClick (int length, bool clickLeft = true)
    {
        std::map<int, float> left, right;
        for (int i = 0; i < length; ++i)
        {
            float l = (i == 0 && clickLeft) ? 1.0f : 0.0f;
            float r = (i == 0 && ! clickLeft) ? 1.0f : 0.0f;
            echo->echoStep (l, r, s);
            if (i > 0 && l != 0.0f) left[i] = l;
            if (i > 0 && r != 0.0f) right[i] = r;
        }
        return { left, right };
    }
};

using Hits = std::map<int, float>;
} // namespace

TEST (StereoEchoDelay, EchoTimeTimesSamplesPerBeatRounded)
{
    const double spb = 24000.0; // 120 BPM at 48 kHz
    EXPECT_EQ (StereoEcho::delayInSamples (1.0, spb, true), 24000);
    EXPECT_EQ (StereoEcho::delayInSamples (0.25, spb, false), 6000);
    EXPECT_EQ (StereoEcho::delayInSamples (0.75, spb, false), 18000);
    EXPECT_EQ (StereoEcho::delayInSamples (1.0 / 3.0, spb, false), 8000);
    EXPECT_EQ (StereoEcho::delayInSamples (2.0 / 3.0, spb, true), 16000);
    EXPECT_EQ (StereoEcho::delayInSamples (1.0 / 3.0, 44100.0 * 60.0 / 97.0, false), 9093); // 9092.78
}

TEST (StereoEchoDelay, VerySlowTemposAreClampedToTheBuffer)
{
    // 2 BPM at 48 kHz: one beat is 1,440,000 samples, more than the buffer holds.
    const double spb = 48000.0 * 60.0 / 2.0;
    EXPECT_EQ (StereoEcho::delayInSamples (1.0, spb, false), N);
    EXPECT_EQ (StereoEcho::delayInSamples (1.0, spb, true), N / 2);
    // 5 BPM at 48 kHz is the slowest tempo at which a one-beat ping-pong echo fits unclamped.
    EXPECT_EQ (StereoEcho::delayInSamples (1.0, 48000.0 * 60.0 / 5.0, true), N / 2);
    EXPECT_EQ (StereoEcho::delayInSamples (1.0, std::numeric_limits<double>::infinity(), true), N / 2);
    EXPECT_EQ (StereoEcho::delayInSamples (1.0, std::numeric_limits<double>::quiet_NaN(), false), N);
    EXPECT_EQ (StereoEcho::delayInSamples (0.25, 0.0, false), 1);
    EXPECT_EQ (StereoEcho::delayInSamples (-1.0, 24000.0, false), 1);
    EXPECT_EQ (StereoEcho::delayInSamples (1.0, 2.5, false), 3); // halves round up
    EXPECT_EQ (StereoEcho::delayInSamples (1.0, 2.4999, false), 2);
}

TEST_F (EchoFixture, PingPongSendsALeftClickRightThenBackNegatedLeft)
{
    s.pingPong = true;
    s.delaySamples = 24000;
    const auto [left, right] = renderClick (100001);

    // Right hears the left buffer one delay back; left hears the right buffer two delays back,
    // each pass through the buffer subtracting feedback times what it read.
    EXPECT_EQ (right, (Hits { { 24000, 0.5f }, { 96000, 0.5f * 0.4f * 0.4f } }));
    EXPECT_EQ (left, (Hits { { 72000, -0.4f * 0.5f } }));
}

TEST_F (EchoFixture, PingPongSendsARightClickLeftAfterTwoDelays)
{
    s.pingPong = true;
    s.delaySamples = 1000;
    const auto [left, right] = renderClick (3501, false);
    EXPECT_EQ (left, (Hits { { 2000, 0.5f } }));
    EXPECT_EQ (right, (Hits { { 3000, -0.4f * 0.5f } }));
}

TEST_F (EchoFixture, WithoutPingPongEachChannelRepeatsWithAlternatingPolarity)
{
    s.delaySamples = 6000;
    const auto [left, right] = renderClick (18001);
    EXPECT_EQ (left, (Hits { { 6000, 0.5f }, { 12000, -0.4f * 0.5f }, { 18000, 0.4f * 0.4f * 0.5f } }));
    EXPECT_TRUE (right.empty());
}

TEST_F (EchoFixture, MonoUsesOneChannelAndNeverPingPongs)
{
    s.stereo = false;
    s.pingPong = true;
    s.delaySamples = 500;
    float right = 0.75f;
    Hits left;
    for (int i = 0; i < 1001; ++i)
    {
        float l = i == 0 ? 1.0f : 0.0f;
        echo->echoStep (l, right, s);
        if (i > 0 && l != 0.0f) left[i] = l;
        ASSERT_EQ (right, 0.75f);
    }
    EXPECT_EQ (left, (Hits { { 500, 0.5f }, { 1000, -0.2f } }));
    for (int i = 0; i < 1001; ++i)
        ASSERT_EQ (echo->bufferSample (1, i), 0.0f);
}

TEST_F (EchoFixture, BypassAndEchoOffWriteSilenceAndAddNothing)
{
    s.delaySamples = 100;
    for (bool bypass : { true, false })
    {
        // Bypass with the echo on, then no bypass with the echo off.
        s.bypass = bypass;
        s.echoOn = bypass;
        const auto [left, right] = renderClick (1000);
        EXPECT_TRUE (left.empty());
        EXPECT_TRUE (right.empty());
    }
}

TEST_F (EchoFixture, SwitchingOffAndOnReplaysWhatTheBufferStillHolds)
{
    s.delaySamples = 100;
    Hits left;
    for (int i = 0; i < 301; ++i)
    {
        s.echoOn = ! (i >= 50 && i < 60);
        float l = (i == 0 || i == 55) ? 1.0f : 0.0f, r = 0.0f;
        echo->echoStep (l, r, s);
        if (i > 0 && l != 0.0f && i != 55) left[i] = l;
    }
    // The click at 0 was kept; the one at 55 fell into the zeros written while off.
    EXPECT_EQ (left, (Hits { { 100, 0.5f }, { 200, -0.2f }, { 300, 0.4f * 0.4f * 0.5f } }));
}

TEST_F (EchoFixture, GlobalEffectsOffSilencesTheEchoButKeepsFeedingIt)
{
    s.delaySamples = 100;
    s.globalFxOff = true;
    Hits left;
    for (int i = 0; i < 201; ++i)
    {
        if (i == 150) s.globalFxOff = false;
        float l = i == 0 ? 1.0f : 0.0f, r = 0.0f;
        echo->echoStep (l, r, s);
        if (i > 0 && l != 0.0f) left[i] = l;
    }
    EXPECT_EQ (left, (Hits { { 200, -0.2f } }));
}

TEST_F (EchoFixture, DelayLongerThanTheBufferIsHeardAtTheBufferLength)
{
    s.delaySamples = N + 5000;
    auto [left, right] = renderClick (N + 1);
    EXPECT_EQ (left, (Hits { { N, 0.5f } }));

    echo = std::make_unique<StereoEcho>();
    s.pingPong = true;
    std::tie (left, right) = renderClick (N / 2 + 1);
    EXPECT_EQ (right, (Hits { { N / 2, 0.5f } }));
}

TEST_F (EchoFixture, RecoversFromNonFiniteInput)
{
    s.pingPong = true;
    s.feedback = 0.9f;
    s.delaySamples = 50;
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() };
    for (int i = 0; i < 5000; ++i)
    {
        float l = i == 10 ? bad[0] : 0.1f, r = i == 20 ? bad[1] : -0.1f;
        echo->echoStep (l, r, s);
        if (i != 10)
        {
            ASSERT_TRUE (std::isfinite (l)) << i;
        }
        if (i != 20)
        {
            ASSERT_TRUE (std::isfinite (r)) << i;
        }
    }
    for (int i = 0; i < N; i += 997)
        ASSERT_TRUE (std::isfinite (echo->bufferSample (0, i)) && std::isfinite (echo->bufferSample (1, i)));
}

TEST_F (EchoFixture, RepeatsDecayToExactSilenceWithoutDenormals)
{
#if defined (__SSE__) || defined (__x86_64__)
    const unsigned int saved = _mm_getcsr();
    _mm_setcsr (saved & ~0x8040u); // let the CPU compute with denormals
#endif
    s.feedback = 0.9f;
    s.level = 0.001f;
    s.delaySamples = 7;
    float lastL = 1.0f;
    for (int i = 0; i < 100000; ++i)
    {
        float l = i == 0 ? 1.0f : 0.0f, r = i == 0 ? -1.0f : 0.0f;
        echo->echoStep (l, r, s);
        ASSERT_TRUE (l == 0.0f || std::fpclassify (l) == FP_NORMAL) << i << " " << l;
        ASSERT_TRUE (r == 0.0f || std::fpclassify (r) == FP_NORMAL) << i << " " << r;
        lastL = l;
    }
#if defined (__SSE__) || defined (__x86_64__)
    _mm_setcsr (saved);
#endif
    EXPECT_EQ (lastL, 0.0f);
}

TEST_F (EchoFixture, WritingSilenceForABlockIsTheSameAsStepsWithTheEchoOff)
{
    // Fill both buffers with a signal, then silence a stretch across the buffer's end, stereo
    // and mono, as steps and as one block; the two echoes must hold the same and write on at
    // the same place.
    for (bool stereo : { true, false })
    {
        auto stepped = std::make_unique<StereoEcho>(), block = std::make_unique<StereoEcho>();
        StereoEcho::Settings on;
        on.echoOn = true;
        on.stereo = true;
        on.delaySamples = 10;
        for (int i = 0; i < N - 500; ++i)
        {
            float a = 0.25f, b = -0.25f, c = 0.25f, d = -0.25f;
            stepped->echoStep (a, b, on);
            block->echoStep (c, d, on);
        }

        StereoEcho::Settings off = on;
        off.echoOn = false;
        off.stereo = stereo;
        for (int i = 0; i < 1200; ++i)
        {
            float l = 1.0f, r = 1.0f;
            stepped->echoStep (l, r, off);
        }
        block->writeSilence (1200, stereo);

        ASSERT_EQ (block->getWriteIndex(), stepped->getWriteIndex());
        for (int index : { N - 600, N - 500, N - 1, 0, 699, 700, 701 })
            for (int channel : { 0, 1 })
                EXPECT_EQ (block->bufferSample (channel, index), stepped->bufferSample (channel, index))
                    << (stereo ? "stereo" : "mono") << ", channel " << channel << ", index " << index;
    }
}

TEST (StereoEchoSilence, SilenceInBlocksLeavesTheBufferAsStepsWithTheEchoOffWouldOverAnyHistory)
{
    // Signal and silence in runs of every length, up to longer than the buffer, stereo and mono
    // in turn: the blocks of silence (which skip channels already silent throughout) must leave
    // both buffers exactly as the same samples stepped with the echo off.
    auto stepped = std::make_unique<StereoEcho>(), block = std::make_unique<StereoEcho>();
    const int runs[][3] = { // signal samples, silence samples, stereo
        { 0, N + 7, 1 }, { 5000, 300, 1 }, { 0, N, 1 }, { 1, 10, 0 }, { 700, N + 500, 0 }, { 0, 50, 1 },
        { 2000, N - 1, 1 }, { 0, 2, 1 }, { 3, N, 0 }, { 0, N + 1, 1 }, { 10, 20, 1 },
        // mono silence passes over the right channel's old signal, which stereo silence must
        // still clear when it comes round
        { N, 100, 1 }, { 0, 5000, 0 }, { 0, N - 2500, 1 }, { 0, 2400, 1 }, { 0, 50, 1 } };
    StereoEcho::Settings on;
    on.echoOn = true;
    on.delaySamples = 25;
    for (const auto& run : runs)
    {
        on.stereo = run[2] != 0;
        StereoEcho::Settings off = on;
        off.echoOn = false;
        for (int i = 0; i < run[0]; ++i)
        {
            float a = 0.25f, b = -0.5f, c = 0.25f, d = -0.5f;
            stepped->echoStep (a, b, on);
            block->echoStep (c, d, on);
        }
        for (int i = 0; i < run[1]; ++i)
        {
            float l = 1.0f, r = 1.0f;
            stepped->echoStep (l, r, off);
        }
        for (int left = run[1]; left > 0; left -= 4096)
            block->writeSilence (std::min (left, 4096), on.stereo);

        ASSERT_EQ (block->getWriteIndex(), stepped->getWriteIndex());
        int differing = 0;
        for (int channel : { 0, 1 })
            for (int index = 0; index < N; ++index)
                differing += block->bufferSample (channel, index) != stepped->bufferSample (channel, index) ? 1 : 0;
        ASSERT_EQ (differing, 0) << "after " << run[0] << " signal and " << run[1] << " silent samples, "
                                 << (on.stereo ? "stereo" : "mono");
    }
}

// The echo over a chunk (in vector loops when the delay is at least the chunk's length) must
// leave the output and both buffers exactly as sample-by-sample steps do: stereo, mono and
// ping-pong, delays shorter and longer than the chunk, with the positions wrapping round the
// buffer's end, heard or with the global effects off, and with non-finite input.
TEST (StereoEchoChunks, ChunksGiveExactlyWhatStepsGive)
{
    struct Case { bool stereo, pingPong, globalFxOff; int delay, chunk; };
    const Case cases[] = { { true, true, false, 300, 128 }, { true, false, false, 128, 128 }, { true, true, false, 127, 128 },
                           { false, false, false, 1000, 128 }, { true, false, true, 500, 64 }, { true, true, false, 1, 16 },
                           { false, true, false, 40, 16 }, { true, true, false, N / 2, 128 }, { true, false, false, N, 128 } };
    const float inf = std::numeric_limits<float>::infinity();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.stereo ? "stereo" : "mono") << (c.pingPong ? " ping-pong" : "")
                                         << (c.globalFxOff ? " effects off" : "") << ", delay " << c.delay << ", chunk " << c.chunk);
        auto stepped = std::make_unique<StereoEcho>(), chunked = std::make_unique<StereoEcho>();
        StereoEcho::Settings s;
        s.echoOn = true;
        s.stereo = c.stereo;
        s.pingPong = c.pingPong;
        s.globalFxOff = c.globalFxOff;
        s.level = 0.7f;
        s.feedback = 0.6f;
        s.delaySamples = c.delay;

        // Start close to the buffer's end, so that writing and reading wrap round it.
        const int start = N - 3 * c.chunk - 5;
        s.echoOn = false;
        stepped->writeSilence (start, true);
        chunked->writeSilence (start, true);
        s.echoOn = true;

        std::vector<float> l ((size_t) c.chunk), r ((size_t) c.chunk);
        for (int block = 0; block < 12; ++block)
        {
            for (int i = 0; i < c.chunk; ++i)
            {
                const int t = block * c.chunk + i;
                l[(size_t) i] = t % 97 == 5 ? inf : (float) std::sin (t * 0.1);
                r[(size_t) i] = t % 89 == 3 ? std::numeric_limits<float>::quiet_NaN() : (float) std::cos (t * 0.07);
            }
            std::vector<float> expectedL = l, expectedR = r;
            for (int i = 0; i < c.chunk; ++i)
                stepped->echoStep (expectedL[(size_t) i], expectedR[(size_t) i], s);
            chunked->process (l.data(), r.data(), c.chunk, s);

            ASSERT_EQ (chunked->getWriteIndex(), stepped->getWriteIndex());
            for (int i = 0; i < c.chunk; ++i)
            {
                ASSERT_TRUE (std::memcmp (&l[(size_t) i], &expectedL[(size_t) i], sizeof (float)) == 0) << "block " << block << " sample " << i;
                ASSERT_TRUE (std::memcmp (&r[(size_t) i], &expectedR[(size_t) i], sizeof (float)) == 0) << "block " << block << " sample " << i;
            }
        }
        for (int index = 0; index < N; index += 7)
            for (int channel : { 0, 1 })
                ASSERT_EQ (chunked->bufferSample (channel, index), stepped->bufferSample (channel, index)) << "channel " << channel << ", index " << index;
    }
}
