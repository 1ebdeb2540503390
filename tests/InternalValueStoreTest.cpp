/*
 * Tests the store of twelve named internal values and how the processor acts on them. The first
 * tests check key order and initial values, and show that a written value keeps the var type it
 * was given while reads convert it to any type. They also check a change list that holds each
 * index once and gives -1 when empty, including while two threads write to it. The last test
 * checks that setting values through the processor reaches the engine controls and the store's own
 * running state.
 */
#include "entry/ThisPlugin.h"
#include "plugin/InternalValueStore.h"
#include "plugin/KorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace korvane;

TEST (InternalValueStore, HoldsTheTwelveKeysWithTheirInitialValues)
{
    InternalValueStore store;
    ASSERT_EQ (store.size(), 12);
    EXPECT_EQ (store.keyAt (0), "viExpertModeIsActive");
    EXPECT_EQ (store.keyAt (11), "viPatternCommandTabContent");
    // Indexes past either end give an empty key, not an error: 12 is one past the last and -1 is
    // one before the first.
    EXPECT_TRUE (store.keyAt (12).isEmpty());
    EXPECT_TRUE (store.keyAt (-1).isEmpty());

    EXPECT_TRUE (store.getValue ("viAutoRunInStopMode").isBool());
    EXPECT_TRUE ((bool) store.getValue ("viAutoRunInStopMode"));
    EXPECT_TRUE (store.getValue ("viPatternCommandTabContent").isInt());
    EXPECT_EQ ((int) store.getValue ("viPatternCommandTabContent"), 1);
    EXPECT_EQ ((double) store.getValue ("viWaveDisplayCursorTailBrightness"), 0.5);
    // A key not in the store reads as a void var.
    EXPECT_TRUE (store.getValue ("viUnknown").isVoid());
    // Initial values are not counted as changes.
    EXPECT_FALSE (store.hasChanged());
}

TEST (InternalValueStore, KeepsTheTypeItWasGivenAndReadsInAnyForm)
{
    InternalValueStore store;
    // A double overwrites a key that started as a bool, so the stored type follows the last write,
    // and 0.0 still reads as false.
    store.setValue ("viAutoRunInStopMode", 0.0);
    EXPECT_TRUE (store.getValue ("viAutoRunInStopMode").isDouble());
    EXPECT_FALSE ((bool) store.getValue ("viAutoRunInStopMode"));
    store.setValue ("viDawTimingOffsetInSamples", -128);
    EXPECT_EQ ((int) store.getValue ("viDawTimingOffsetInSamples"), -128);
    EXPECT_EQ ((double) store.getValue ("viDawTimingOffsetInSamples"), -128.0);
}

TEST (InternalValueStore, ChangeListHoldsEachEntryOnceAndPopsNewestFirst)
{
    InternalValueStore store;
    store.setValue ("viExpertModeIsActive", 1.0);
    store.setValue ("viGlobalFxOffIsActive", 1.0);
    store.setValue ("viExpertModeIsActive", 0.0); // already listed: stays where it is
    // An unknown key is not listed, which is why only two pops succeed below.
    store.setValue ("viNotAKey", 1.0);

    EXPECT_TRUE (store.hasChanged());
    // Pops run in reverse of first listing: globalFxOffIsActive was listed second, so it comes out
    // first.
    EXPECT_EQ (store.popChanged(), InternalValueStore::globalFxOffIsActive);
    EXPECT_EQ (store.popChanged(), InternalValueStore::expertModeIsActive);
    EXPECT_EQ (store.popChanged(), -1);
    EXPECT_FALSE (store.hasChanged());
}

TEST (InternalValueStore, ChangeListSurvivesWritersOnTwoThreads)
{
    InternalValueStore store;
    std::atomic<bool> stop { false };
    std::set<int> seen;

    // This thread stands in for the audio thread, writing three indices 200000 times each with
    // changing values.
    std::thread audio ([&]
    {
        for (int i = 0; i < 200000; ++i)
        {
            store.setValueAt (InternalValueStore::inputSignalIsMono, juce::var ((i & 1) ? 1.0 : 0.0));
            store.setValueAt (InternalValueStore::isPlayingState, juce::var ((i & 2) != 0));
            store.setValueAt (InternalValueStore::isRunningState, juce::var ((i & 4) != 0));
        }
        stop = true;
    });

    int pops = 0;
    // The loop runs until the writer has stopped and the list is drained, so changes made after
    // the last pop are still taken. Writing expertModeIsActive here makes this thread a second
    // writer.
    while (! stop.load() || store.hasChanged())
    {
        store.setValueAt (InternalValueStore::expertModeIsActive, juce::var (1.0));
        for (int index; (index = store.popChanged()) >= 0;)
        {
            // Any index read from the list must lie in 0 to 11; a damaged list would show up as an
            // index outside that range.
            ASSERT_GE (index, 0);
            ASSERT_LT (index, 12);
            seen.insert (index);
            ++pops;
        }
    }
    audio.join();

    EXPECT_GT (pops, 0);
    EXPECT_EQ (store.popChanged(), -1);
    // Indices written on either thread must reach the reader at least once.
    EXPECT_TRUE (seen.count (InternalValueStore::isRunningState) == 1);
    EXPECT_TRUE (seen.count (InternalValueStore::expertModeIsActive) == 1);
}

TEST (InternalValueSideEffects, ReachTheEngine)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    const auto& c = processor.getEngineControls();
    auto& store = processor.getInternalValues();

    processor.setInternalValue ("viGlobalFxOffIsActive", 1.0);
    EXPECT_TRUE (c.globalFxOff.load());
    // Here 0.5 reads as off.
    processor.setInternalValue ("viGlobalFxOffIsActive", 0.5);
    EXPECT_FALSE (c.globalFxOff.load());

    processor.setInternalValue ("viDawTimingOffsetState", 1.0);
    // The switch and the amount of the timing offset reach two separate controls.
    processor.setInternalValue ("viDawTimingOffsetInSamples", 256);
    EXPECT_TRUE (c.timingOffsetOn.load());
    EXPECT_EQ (c.timingOffsetSamples.load(), 256);

    // Host stopped: switching auto-run off stops the gate at once.
    processor.setInternalValue ("viAutoRunInStopMode", false);
    EXPECT_FALSE (c.autoRun.load());
    EXPECT_FALSE (c.running.load());
    EXPECT_FALSE ((bool) store.getValue ("viIsRunningState"));
    processor.setInternalValue ("viAutoRunInStopMode", true);
    EXPECT_TRUE (c.running.load());
    EXPECT_TRUE ((bool) store.getValue ("viIsRunningState"));

    // Writing the running state directly stops the engine and also requests a resync.
    processor.setInternalValue ("viIsRunningState", 0.0);
    EXPECT_FALSE (c.running.load());
    EXPECT_TRUE (c.resyncRequested.load());
}
