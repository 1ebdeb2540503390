// The moving displays update with the screen's refreshes, about as often as their own interval
// asks: no more often on a fast screen, at every refresh on a slow one, and at once after a pause.
#include "widgets/DisplayRefreshClock.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace
{
// Counts the updates over ten seconds of screen refreshes at the given rate.
int updatesInTenSeconds (double intervalMs, double screenHz)
{
    juce::Component owner;
    int updates = 0;
    DisplayRefreshClock clock (owner, intervalMs, [&] { ++updates; });
    const double frame = 1000.0 / screenHz;
    double t = 5000.0;
    for (; t < 6000.0; t += frame)
        clock.refreshAt (t);
    updates = 0;
    for (const double end = t + 10000.0 - 0.5 * frame; t < end; t += frame)
        clock.refreshAt (t);
    return updates;
}
}

TEST (DisplayRefreshClock, UpdatesAtTheIntervalsRateOnAFastScreenAndAtEveryFrameOnASlowOne)
{
    const struct { double interval, screenHz, perSecond; } cases[] = {
        { 13.0, 100.0, 1000.0 / 13.0 },   // the waveform display under a 100 Hz frame clock
        { 13.0, 144.0, 1000.0 / 13.0 },
        { 13.0, 60.0, 60.0 },             // a 60 Hz screen shows every frame it can
        { 33.0, 100.0, 1000.0 / 33.0 },   // the meters
        { 33.0, 60.0, 1000.0 / 33.0 },    // mostly every other frame
        { 33.0, 29.0, 29.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (updatesInTenSeconds (c.interval, c.screenHz), 10.0 * c.perSecond, 2.0)
            << c.interval << " ms at " << c.screenHz << " Hz";
}

TEST (DisplayRefreshClock, AfterAPauseTheNextFrameUpdatesAndTheRateResumes)
{
    juce::Component owner;
    std::vector<double> at;
    double now = 0.0;
    DisplayRefreshClock clock (owner, 33.0, [&] { at.push_back (now); });
    for (now = 1000.0; now < 1100.0; now += 10.0)
        clock.refreshAt (now);
    at.clear();

    // the window was covered for two seconds: no frames
    for (now = 3100.0; now < 3200.0; now += 10.0)
        clock.refreshAt (now);
    ASSERT_FALSE (at.empty());
    EXPECT_EQ (at.front(), 3100.0);
    ASSERT_GE (at.size(), 3u);
    EXPECT_NEAR (at[1] - at[0], 33.0, 10.0);
    EXPECT_NEAR (at[2] - at[1], 33.0, 10.0);
}
