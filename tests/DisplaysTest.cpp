// The envelope display, the waveform display and its store, and the meters: their drawing,
// and their feeds from another thread while the displays are resized and destroyed.
#include "ComponentTestSupport.h"

#include "processor/Receivers.h"
#include "widgets/CrxEnvAHDSRComponent.h"
#include "widgets/CrxPalette.h"
#include "widgets/CrxSyncedWaveDisplayComponent.h"
#include "widgets/CrxVerticalStereoVuMeter.h"
#include "widgets/SyncedWaveStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace korvane;
using namespace testsupport;

//==============================================================================
TEST (EnvelopeDisplay, TimesComeFromTheSquaredAmounts)
{
    CrxEnvAHDSRComponent env;
    env.setAttack (0.5f);
    env.setHold (0.0f);
    env.setDecay (0.0f);
    env.setSustain (0.5f);
    env.setRelease (0.0f);
    const auto t = env.getTimes();
    EXPECT_FLOAT_EQ (t.a, 0.5f);
    EXPECT_FLOAT_EQ (t.o, 0.51f);
    EXPECT_FLOAT_EQ (t.q, 0.53f);
    EXPECT_FLOAT_EQ (t.s, 1.0f);
    EXPECT_FLOAT_EQ (t.r, 1.04f);

    env.setAttack (0.0f);
    const auto zero = env.getTimes();
    EXPECT_FLOAT_EQ (zero.a, 0.0f);
    EXPECT_FLOAT_EQ (zero.o - zero.a, 0.01f);
    EXPECT_NEAR (zero.q - zero.o, 0.02f, 1.0e-6f);
}

TEST (EnvelopeDisplay, ThePeakSitsWhereTheAttackEnds)
{
    juce::Component parent;
    parent.setSize (400, 400);
    CrxEnvAHDSRComponent env;
    parent.addAndMakeVisible (env);
    env.setBounds (0, 0, 400, 200);
    env.setAttack (0.5f);
    env.setHold (0.5f);
    const auto image = render (env);
    // x = 0.05 w + 0.225 w = 110; the top line at y = 0.1 h = 20 is stroked in white
    EXPECT_TRUE (near (image.getPixelAt (112, 20), juce::Colours::white, 60));
    EXPECT_FALSE (near (image.getPixelAt (60, 20), juce::Colours::white, 60)); // still rising there
}

TEST (EnvelopeDisplay, MuteAllTakesPrecedenceOverBypass)
{
    juce::Component parent;
    parent.setSize (400, 400);
    CrxEnvAHDSRComponent env;
    parent.addAndMakeVisible (env);
    env.setBounds (0, 0, 300, 150);
    const auto font = juce::Font (40.0f);
    env.setStatusFont (&font);
    env.setMutedAll (true);
    env.setBypassed (true);

    auto countColour = [&] (juce::Colour colour)
    {
        const auto image = render (env);
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += near (image.getPixelAt (x, y), colour, 12) ? 1 : 0;
        return n;
    };
    EXPECT_GT (countColour (palette::blue), 200);
    EXPECT_EQ (countColour (palette::orange), 0);
    env.setMutedAll (false);
    EXPECT_GT (countColour (palette::orange), 200);
}

//==============================================================================
TEST (SyncedWaveStore, IgnoresPushesUntilItHasPointsAndARate)
{
    SyncedWaveStore store;
    store.pushPeak (1.0f); // no points
    EXPECT_EQ (store.getPointWriteIndex(), 0);

    store.setNumPoints (0.0f);
    store.allocatePoints(); // a width of 0: still no points
    store.pushPeak (1.0f);
    EXPECT_FALSE (store.hasPoints());

    store.setNumPoints (100.0f);
    store.allocatePoints();
    EXPECT_TRUE (store.getIsActive());
    for (int i = 0; i < 10; ++i)
        store.pushPeak (1.0f); // samples per point still 0
    EXPECT_EQ (store.getPointWriteIndex(), 0);
}

TEST (SyncedWaveStore, EachPointIsTheMeanOverItsSamplesAndTheCursorWraps)
{
    SyncedWaveStore store;
    store.setNumPoints (4.0f);
    store.setSamplesPerBeat (12.0f); // 3 samples a point
    store.allocatePoints();
    EXPECT_FLOAT_EQ (store.getSamplesPerPoint(), 3.0f);

    // the first point closes on the first push, later ones after int (3) + 1 pushes
    store.pushPeak (0.6f);
    EXPECT_EQ (store.getPointWriteIndex(), 1);
    EXPECT_FLOAT_EQ (store.getPoint (0), 0.2f);
    for (int i = 0; i < 4; ++i)
        store.pushPeak (0.75f);
    EXPECT_EQ (store.getPointWriteIndex(), 2);
    EXPECT_FLOAT_EQ (store.getPoint (1), 1.0f); // 4 values of 0.75 over 3

    for (int i = 0; i < 8; ++i)
        store.pushPeak (0.0f);
    EXPECT_EQ (store.getPointWriteIndex(), 0);
    EXPECT_TRUE (store.getHasWrapped());
    store.pushPeak (0.0f);
    EXPECT_EQ (store.getSamplesSinceWrap(), 1);

    store.restartCycle();
    store.restartCycle();
    EXPECT_FALSE (store.getHasWrapped()); // cleared on the second beat after the wrap
    store.stopFeeding();
    store.pushPeak (1.0f);
    EXPECT_EQ (store.getPointWriteIndex(), 0);
}

TEST (SyncedWaveStore, AFeedingThreadNeverSeesAFreedArray)
{
    SyncedWaveStore store;
    store.setNumPoints (300.0f);
    store.setSamplesPerBeat (3000.0f);
    store.allocatePoints();

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        float v = 0.0f;
        while (running.load())
        {
            store.pushPeak (v);
            v = v > 1.0f ? 0.0f : v + 0.001f;
            if (v == 0.0f)
                store.restartCycle();
        }
    });
    for (int i = 0; i < 2000; ++i)
    {
        store.setNumPoints ((float) (50 + (i * 37) % 400));
        store.updateAndAllocate();
    }
    running.store (false);
    audio.join();
    EXPECT_TRUE (store.hasPoints());
}

TEST (WaveDisplay, RepaintsFromTheFeedAndDrawsBarsAndCursor)
{
    juce::Component parent;
    parent.setSize (400, 400);
    CrxSyncedWaveDisplayComponent wave;
    parent.addAndMakeVisible (wave);
    wave.setBounds (0, 0, 200, 100); // 180 points from x = 10
    wave.setSamplesPerBeat (1800.0f);
    wave.setRunning (true);
    for (int i = 0; i < 900; ++i)
        wave.pushPeak (1.0f);
    // the first point closes on the first push, then one every int (10) + 1 pushes
    EXPECT_EQ (wave.getStore().getPointWriteIndex(), 1 + 899 / 11);

    const auto image = render (wave);
    // full-scale bars reach the plot's top and bottom (y 5..95) left of the cursor
    EXPECT_TRUE (near (image.getPixelAt (30, 50), palette::blue.darker (0.2f), 20));
    EXPECT_GT (image.getPixelAt (30, 10).getBlue(), 120);
    // right of the cursor only the black background and the centre line
    EXPECT_LT (image.getPixelAt (150, 30).getBrightness(), 0.15f);
    // the cursor line, on the boundary between two pixel columns
    const int cursorX = 10 + wave.getStore().getPointWriteIndex();
    EXPECT_GT (juce::jmax (image.getPixelAt (cursorX - 1, 20).getBrightness(), image.getPixelAt (cursorX, 20).getBrightness()), 0.45f);

    wave.setMutedAll (true);
    EXPECT_LT (render (wave).getPixelAt (30, 50).getBrightness(), 0.15f);
}

TEST (WaveDisplay, TheCursorTailBrightensTowardsTheCursorAndStaysInsideThePlot)
{
    juce::Component parent;
    parent.setSize (400, 400);
    CrxSyncedWaveDisplayComponent wave;
    parent.addAndMakeVisible (wave);
    wave.setBounds (0, 0, 200, 100); // 180 points from x = 10: a tail of 36 pixels
    wave.setSamplesPerBeat (1800.0f);
    wave.setRunning (true);
    auto moveCursorTo = [&] (int index)
    {
        while (wave.getStore().getPointWriteIndex() != index)
            wave.pushPeak (0.0f); // silence: no bars under the tail
    };

    moveCursorTo (100);
    const auto image = render (wave);
    const int cursorX = 10 + 100;
    auto brightnessAt = [&] (const juce::Image& i, int x) { return i.getPixelAt (x, 30).getBrightness(); };
    EXPECT_GT (brightnessAt (image, cursorX - 3), brightnessAt (image, cursorX - 18) + 0.05f);
    EXPECT_GT (brightnessAt (image, cursorX - 18), brightnessAt (image, cursorX - 33) + 0.05f);
    EXPECT_LT (brightnessAt (image, cursorX - 40), 0.15f); // before the tail's start
    EXPECT_LT (brightnessAt (image, cursorX + 3), 0.15f);  // ahead of the cursor

    // Near the plot's left edge the tail is cut off there: the display's frame keeps its colour.
    moveCursorTo (5);
    const auto withTail = render (wave);
    wave.setCursorTailBrightness (0.0f);
    const auto withoutTail = render (wave);
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ (withTail.getPixelAt (x, 30), withoutTail.getPixelAt (x, 30)) << "x " << x;
    EXPECT_GT (brightnessAt (withTail, 10 + 3), brightnessAt (withoutTail, 10 + 3) + 0.05f);
}

//==============================================================================
namespace
{
struct MeterFixture : testing::Test
{
    MeterFixture()
    {
        meter.setSize (200, 40);
        meter.tick(); // the first tick ends the initial freeze
    }
    void feed (float left, float right)
    {
        for (int i = 0; i < CrxVerticalStereoVuMeter::historySize; ++i)
        {
            meter.pushLeft (left);
            meter.pushRight (right);
        }
    }
    CrxVerticalStereoVuMeter meter;
};
}

TEST_F (MeterFixture, BarsShowTheLevelAndClipMarksAppearAboveFullScale)
{
    ASSERT_FALSE (meter.isFrozen());
    feed (0.0f, 0.0f);
    meter.pushLeft (0.5f);
    meter.pushRight (1.5f);
    meter.updateLevels();
    EXPECT_NEAR (meter.getShownFraction (0), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ (meter.getShownFraction (1), 1.0f);
    EXPECT_FALSE (meter.isClipping (0));
    EXPECT_TRUE (meter.isClipping (1));

    const auto image = render (meter);
    const int leftRow = juce::roundToInt (0.15f * 40 + 0.1375f * 40), rightRow = juce::roundToInt (0.85f * 40 - 0.1375f * 40);
    EXPECT_TRUE (near (image.getPixelAt (98, leftRow), juce::Colours::white, 6));       // inside the left bar
    EXPECT_LT (image.getPixelAt (120, leftRow).getBrightness(), 0.9f);                   // beyond it
    EXPECT_TRUE (near (image.getPixelAt (199, rightRow), juce::Colours::red, 30));      // right clip mark
    EXPECT_FALSE (near (image.getPixelAt (199, leftRow), juce::Colours::red, 60));
}

TEST_F (MeterFixture, AClickBlanksTheBarsUntilTheFreezeEnds)
{
    feed (0.0f, 0.0f);
    meter.pushLeft (0.8f);
    meter.updateLevels();
    EXPECT_GT (meter.getShownFraction (0), 0.7f);

    const juce::Point<float> p (10.0f, 10.0f);
    meter.mouseDown (mouseEvent (meter, p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), p));
    EXPECT_TRUE (meter.isFrozen());
    meter.pushLeft (0.9f); // ignored while frozen
    meter.updateLevels();
    EXPECT_EQ (meter.getShownFraction (0), 0.0f);
    meter.tick();
    EXPECT_TRUE (meter.isFrozen()); // within 0.1 s

    juce::Thread::sleep (120);
    meter.tick();
    EXPECT_FALSE (meter.isFrozen());
    meter.updateLevels();
    EXPECT_GT (meter.getShownFraction (0), 0.5f); // the old peak reappears (peaks survive a reset)
}

TEST_F (MeterFixture, MonoShowsOneBar)
{
    meter.setMono (true);
    feed (0.0f, 0.0f);
    meter.pushLeft (0.5f);
    meter.pushRight (0.9f);
    meter.updateLevels();
    EXPECT_EQ (meter.getShownFraction (1), 0.0f);
    const auto image = render (meter);
    EXPECT_TRUE (near (image.getPixelAt (98, 20), juce::Colours::white, 6)); // the one bar at mid height
}

//==============================================================================
// The audio thread feeds receivers through a slot; once attach (nullptr) returns, the
// receivers may be deleted while that thread keeps running.
TEST (DisplayFeeds, ReceiversDetachedWhileAudioRunsCanBeDestroyed)
{
    ReceiverSlot<WaveDisplayReceiver> waveSlot;
    ReceiverSlot<MeterReceiver> meterSlot;
    std::atomic<bool> running { true };
    std::atomic<long> pushes { 0 };

    std::thread audio ([&]
    {
        while (running.load())
        {
            if (auto* wave = waveSlot.acquire())
            {
                wave->setSamplesPerBeat (4800.0f);
                wave->setRunning (true);
                for (int i = 0; i < 64; ++i)
                    wave->pushPeak (0.5f);
                wave->restartCycle();
            }
            waveSlot.release();
            if (auto* meter = meterSlot.acquire())
                for (int i = 0; i < 64; ++i)
                {
                    meter->pushLeft (0.3f);
                    meter->pushRight (0.2f);
                }
            meterSlot.release();
            pushes.fetch_add (1);
        }
    });

    for (int round = 0; round < 100; ++round)
    {
        juce::Component parent;
        parent.setSize (300, 300);
        auto wave = std::make_unique<CrxSyncedWaveDisplayComponent>();
        auto meter = std::make_unique<CrxVerticalStereoVuMeter>();
        parent.addAndMakeVisible (*wave);
        wave->setBounds (0, 0, 100 + round, 80);
        meter->tick();
        waveSlot.attach (wave.get());
        meterSlot.attach (meter.get());
        // let the feed reach the new receivers before they are resized and destroyed
        const long seen = pushes.load();
        const auto giveUp = juce::Time::getMillisecondCounter() + 2000;
        while (pushes.load() < seen + 2 && juce::Time::getMillisecondCounter() < giveUp)
            std::this_thread::yield();
        for (int i = 0; i < 5; ++i)
        {
            wave->setBounds (0, 0, 120 + i * 13, 80); // reallocates under the feed
            wave->refreshChangedArea();
            meter->updateLevels();
        }
        waveSlot.attach (nullptr);
        meterSlot.attach (nullptr);
        wave.reset();
        meter.reset();
    }
    running.store (false);
    audio.join();
    EXPECT_GT (pushes.load(), 200);
}
