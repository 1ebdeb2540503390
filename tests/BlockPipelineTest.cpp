// The block pipeline on rendered audio: bypass, mute all, mono instances, the display feed,
// sample-rate changes and recovery from non-finite input.
#include "GateRenderer.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::testing;

namespace
{
// Fixed per-channel input: a slow sine of amplitude 0.5 plus 0.1 per channel index, so the
// channels differ and any swap or leak between them shows; at i = 0 channel 1 gives 0.5·sin(1) +
// 0.1 ≈ 0.52.
float testSignal (int channel, juce::int64 i)
{
    return 0.5f * (float) std::sin (0.01 * (double) i + channel) + 0.1f * (float) channel;
}

// Stores every value pushed to each side, one entry per call, so a test can count calls and check
// that a side only ever received zero.
struct CountingMeter : MeterReceiver
{
    std::vector<float> left, right;
    void pushLeft (float m) noexcept override { left.push_back (m); }
    void pushRight (float m) noexcept override { right.push_back (m); }
};

// Keeps the sequence of running states, the last samples-per-beat value, and counts of cycle
// restarts and peaks.
struct RecordingDisplay : WaveDisplayReceiver
{
    std::vector<bool> runningCalls;
    float samplesPerBeat = 0.0f;
    int restarts = 0;
    int peaks = 0;
    void setRunning (bool r) noexcept override { runningCalls.push_back (r); }
    void setSamplesPerBeat (float s) noexcept override { samplesPerBeat = s; }
    void restartCycle() noexcept override { ++restarts; }
    void pushPeak (float) noexcept override { ++peaks; }
};

// Every effect switched on, for the tests that must hold whatever the settings.
void everythingOn (GateRenderer& r)
{
    r.set ("LowpassActive", 1.0f);
    r.set ("LowpassCutoff", 0.6f);
    r.set ("LowpassReso", 0.9f);
    r.set ("DriveActive", 1.0f);
    r.set ("DriveInputGain", 0.7f);
    r.set ("EchoActive", 1.0f);
    r.set ("EchoFeedback", 1.0f);
    r.set ("EchoPingPong", 1.0f);
    r.set ("Swing", 0.5f);
}
}

TEST (BlockPipeline, BypassPassesTheInputPlusNoiseAndMuteAllLeavesOnlyNoise)
{
    // Each mode gets a fresh renderer with every effect on, so an effect leaking past Bypass or
    // MuteAll would push the error above the noise bound.
    for (const char* which : { "Bypass", "MuteAll" })
    {
        GateRenderer r;
        everythingOn (r);
        r.set ("InputGain", 1.0f);
        r.set (which, 1.0f);
        const auto out = r.render (3 * 24000, testSignal);
        float worst = 0.0f, largest = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < out[(size_t) c].size(); ++i)
            {
                // Bypass must reproduce the input and MuteAll must give silence; in both, only the
                // added noise separates output from expectation.
                const float expected = std::string (which) == "Bypass" ? testSignal (c, (juce::int64) i) : 0.0f;
                worst = std::max (worst, std::abs (out[(size_t) c][i] - expected));
                largest = std::max (largest, std::abs (out[(size_t) c][i]));
            }
        EXPECT_LE (worst, noiseBound + 1.2e-7f) << which; // plus the rounding of the sum
        EXPECT_GT (worst, 0.0f) << which << ": the noise is always added";
    }
}

TEST (BlockPipeline, BypassKeepsTheGateInTimeSoLeavingItResumesOnTheGrid)
{
    GateRenderer r;
    r.setPlainEnvelope();
    r.set ("Bypass", 1.0f);
    // The clock keeps running while bypassed, so the next render starts at absolute sample 9000
    // and its index 3000 is sample 12000.
    r.render (6000 + 3000);
    r.set ("Bypass", 0.0f);
    const auto out = r.render (6000)[0];
    EXPECT_NEAR (out[3000 - 1], 0.0f, noiseBound); // step 1's ShortStep gate has closed
    // The first sample of the attack reads 1/96, the first step of the ramp.
    EXPECT_NEAR (out[3000], 1.0f / 96.0f, 1.0e-4f); // step 2 at sample 12000
}

TEST (BlockPipeline, MixZeroLeavesTheGateWithoutEffect)
{
    GateRenderer r;
    r.set ("Mix", 0.0f);
    r.set ("InputGain", 0.25f);  // -6 dB
    r.set ("OutputGain", 0.75f); // +6 dB
    const auto out = r.render (24000, testSignal);
    // At Mix 0 only the input and output gains act on the signal, so the expected gain is the
    // product of both gain laws.
    const float gain = gainLawLinear (0.25f) * gainLawLinear (0.75f);
    // A stride of 101 does not divide the 24000-sample beat, so the checks fall at shifting
    // positions within it.
    for (size_t i = 0; i < out[0].size(); i += 101)
        EXPECT_NEAR (out[0][i], testSignal (0, (juce::int64) i) * gain, 2.0e-5f);
}

TEST (BlockPipeline, GlobalEffectsOffSkipsFilterDriveAndEchoOutput)
{
    GateRenderer r;
    everythingOn (r);
    r.set ("Mix", 0.0f);
    // Set as an internal value, not a parameter; even with filter, drive and a full-feedback
    // ping-pong echo switched on, the output must equal the input within 2e-5.
    r.processor.setInternalValue ("viGlobalFxOffIsActive", 1.0);
    const auto out = r.render (3 * 24000, testSignal);
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < out[(size_t) c].size(); i += 97)
            EXPECT_NEAR (out[(size_t) c][i], testSignal (c, (juce::int64) i), 2.0e-5f);
}

TEST (BlockPipeline, EchoOfAClickArrivesOnTheOtherSideAfterOneDelay)
{
    GateRenderer r;
    r.set ("Mix", 0.0f);
    r.set ("EchoActive", 1.0f);
    r.set ("EchoTypeNormal", 0.0f); // 1/16: a quarter beat, 6000 samples
    r.set ("EchoLevel", 1.0f);
    // One unit click on the left channel at sample 100, silence everywhere else.
    const auto out = r.render (20000, [] (int c, juce::int64 i) { return c == 0 && i == 100 ? 1.0f : 0.0f; });
    // Ping-pong sends the first echo to the right channel one delay later, at 100 + 6000 = 6100,
    // at full level.
    EXPECT_NEAR (out[1][100 + 6000], 1.0f, 1.0e-4f);
    EXPECT_NEAR (out[0][100 + 3 * 6000], -0.36f, 1.0e-4f); // feedback 0.4 x 0.9, subtracted
}

TEST (BlockPipeline, AMonoInstanceProcessesOneChannelAndReportsItself)
{
    // Mono at 48 kHz; the meters are detached before the test ends because they are declared after
    // the renderer and are destroyed first.
    GateRenderer r (48000.0, 1);
    everythingOn (r);
    CountingMeter in, out;
    r.processor.setInputMeter (&in);
    r.processor.setOutputMeter (&out);
    const auto rendered = r.render (2 * 6000, testSignal);
    r.processor.setInputMeter (nullptr);
    r.processor.setOutputMeter (nullptr);

    EXPECT_EQ (r.processor.getInternalValues().getValue ("viInputSignalIsMono"), juce::var (1.0));
    // One push per sample: 2 × 6000 = 12000 on each side.
    ASSERT_EQ (in.left.size(), 12000u);
    ASSERT_EQ (out.right.size(), 12000u);
    // The right side is still fed, but no value above zero ever arrives on a mono instance.
    EXPECT_EQ (*std::max_element (in.right.begin(), in.right.end()), 0.0f);
    EXPECT_EQ (*std::max_element (out.right.begin(), out.right.end()), 0.0f);
    EXPECT_LE (std::abs (rendered[0][5999]), noiseBound); // gated
    for (float x : rendered[0])
        ASSERT_TRUE (std::isfinite (x));

    // A default stereo instance must report 0 for the mono flag after a single block.
    GateRenderer stereo;
    stereo.render (512);
    EXPECT_EQ (stereo.processor.getInternalValues().getValue ("viInputSignalIsMono"), juce::var (0.0));
}

TEST (BlockPipeline, DisplayGetsRunningStateBeatMarksAndPeaksButNoPeaksWhenMuted)
{
    GateRenderer r;
    RecordingDisplay display;
    r.processor.setWaveDisplay (&display);
    r.render (2 * 24000 + 10);
    // A single setRunning call across the whole 48010-sample render, however many blocks it spans.
    EXPECT_EQ (display.runningCalls, std::vector<bool> { true });
    EXPECT_EQ (display.samplesPerBeat, 24000.0f);
    // Started playing: once in the block, once on its first sample; then beats 1 and 2.
    EXPECT_EQ (display.restarts, 4);
    // One peak per sample: 2 × 24000 + 10 = 48010.
    EXPECT_EQ (display.peaks, 2 * 24000 + 10);

    r.set ("MuteAll", 1.0f);
    r.render (24000);
    // While muted no peaks arrive, yet beats are still marked: the render ends at sample 72010,
    // crossing beat 3 at 72000, so restarts go from 4 to 5.
    EXPECT_EQ (display.peaks, 2 * 24000 + 10);
    EXPECT_EQ (display.restarts, 5);
    r.processor.setWaveDisplay (nullptr);

    // A display attached later is told the running state at once.
    RecordingDisplay second;
    r.processor.setWaveDisplay (&second);
    r.render (512);
    EXPECT_EQ (second.runningCalls, std::vector<bool> { true });
    r.processor.setWaveDisplay (nullptr);
}

TEST (BlockPipeline, ASampleRateChangeIsFlaggedOnceAndTheEnvelopeFollowsIt)
{
    GateRenderer r;
    r.setPlainEnvelope();
    r.render (512);
    auto& list = r.processor.getParameterList();
    // Clears the flag left by the first prepare, so the check below sees only the change to 96
    // kHz.
    list.testAndClearSampleRateChanged();

    r.processor.setPlayConfigDetails (2, 2, 96000.0, 512);
    r.processor.prepareToPlay (96000.0, 512);
    // The helper's own rate, start position and sample counter are reset by hand to match the new
    // prepare, so this render starts at PPQ 0.
    r.sampleRate = 96000.0;
    r.startPpq = 0.0;
    r.position = 0;
    const auto out = r.render (13000)[0];
    // Reading the flag clears it, so a second read is false.
    EXPECT_TRUE (list.testAndClearSampleRateChanged());
    EXPECT_FALSE (list.testAndClearSampleRateChanged());
    EXPECT_DOUBLE_EQ (r.processor.getPipeline().getLowpass (0).getRate(), 96000.0);
    // 12000 samples per step at 96 kHz, twice the 6000 at 48 kHz.
    EXPECT_EQ (r.processor.getPipeline().getClock().getSamplesPerStepInt(), 12000);
    // The resync anchored the clock at 0; step 1 comes 12000 samples later with a 192-sample attack.
    EXPECT_LE (std::abs (out[11999]), noiseBound);
    EXPECT_NEAR (out[12000], 1.0f / 192.0f, 1.0e-4f);
    // Sample 12000 + 191 is the last of the 192 attack samples, where the gate reaches 1.
    EXPECT_NEAR (out[12191], 1.0f, 1.0e-4f);
}

TEST (BlockPipeline, OutputRecoversAfterNonFiniteInputWithEveryEffectOn)
{
    GateRenderer r;
    everythingOn (r);
    r.set ("Mix", 0.5f);
    // Ten samples from 1000 are NaN on the left and infinity on the right; sample 2000 is a value
    // near the float maximum.
    auto input = [] (int c, juce::int64 i)
    {
        if (i >= 1000 && i < 1010)
            return c == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
        if (i == 2000)
            return 3.0e38f;
        return testSignal (c, i);
    };
    // Four seconds at 48 kHz (192000 samples), so the half second checked for recovery lies long
    // after the damaged input.
    const auto out = r.render (4 * 48000, input);
    for (int c = 0; c < 2; ++c)
    {
        for (size_t i = 0; i < out[(size_t) c].size(); ++i)
            ASSERT_TRUE (std::isfinite (out[(size_t) c][i])) << "channel " << c << " sample " << i;
        float tail = 0.0f;
        // Peak of the last 24000 samples; above 0.01 means filter, drive and echo came back from
        // the non-finite input rather than staying silent.
        for (size_t i = out[(size_t) c].size() - 24000; i < out[(size_t) c].size(); ++i)
            tail = std::max (tail, std::abs (out[(size_t) c][i]));
        EXPECT_GT (tail, 0.01f) << "the signal is heard again";
    }
}

TEST (BlockPipeline, FilterSettingsReachBothFiltersBeforeTheNextBlock)
{
    GateRenderer r;
    r.render (512);
    // The references stay bound to the pipeline's filters, so later reads show what the next block
    // wrote into them.
    const auto& left = r.processor.getPipeline().getLowpass (0);
    const auto& right = r.processor.getPipeline().getLowpass (1);
    EXPECT_FALSE (left.isActive()); // the defaults switch the filters off
    EXPECT_EQ (left.getCutoff(), 1.0f);

    r.set ("LowpassActive", 1.0f);
    r.set ("LowpassCutoff", 0.5f);
    r.set ("LowpassReso", 0.5f);
    EXPECT_EQ (left.getCutoff(), 1.0f); // the audio thread takes them at its next block
    r.render (1);
    for (const auto* filter : { &left, &right })
    {
        EXPECT_TRUE (filter->isActive());
        EXPECT_EQ (filter->getCutoff(), 0.0625f);   // LowpassCutoff to the fourth
        EXPECT_EQ (filter->getResonance(), 0.25f);  // LowpassReso squared
        EXPECT_DOUBLE_EQ (filter->getRate(), 48000.0);
    }
    // f = 0.0625 x 44100 / 48000 x 0.5; p = (1.8 - 0.8 f) f
    const float f = (float) (0.0625 * 44100.0 / 48000.0 * 0.5);
    // Worked: f = 0.0625 × 0.91875 × 0.5 ≈ 0.028711, and p ≈ (1.8 − 0.022969) × 0.028711 ≈
    // 0.05102.
    EXPECT_NEAR (left.getP(), (1.8f - 0.8f * f) * f, 1.0e-7f);
}

TEST (BlockPipeline, LowpassActiveHoldsBeforeASampleRateIsKnown)
{
    // A host that processes blocks before it has given a sample rate.
    for (const float active : { 0.0f, 1.0f })
    {
        // A rate of 0 models a host that never supplied one; the on/off state and cutoff must
        // still reach both filters.
        GateRenderer r (0.0);
        r.set ("LowpassActive", active);
        r.set ("LowpassCutoff", 0.2f);
        r.render (512);
        for (int channel : { 0, 1 })
        {
            EXPECT_EQ (r.processor.getPipeline().getLowpass (channel).isActive(), active == 1.0f);
            // 0.2 to the fourth is 0.0016, the same cutoff mapping as with a known rate.
            EXPECT_FLOAT_EQ (r.processor.getPipeline().getLowpass (channel).getCutoff(), 0.0016f);
        }
    }
}
