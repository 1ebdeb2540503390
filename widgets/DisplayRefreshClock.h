#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace korvane
{

// Drives a moving display from the screen's own refreshes instead of a timer of its own: its
// update runs in the same wake-up as the screen refresh that puts its repaint on screen, and
// costs no wake-up of its own. Updates come at most about once per interval, each on the screen
// refresh nearest its due time, so a screen faster than the interval sees the interval's rate
// and a slower screen an update at every refresh. Only while the owner is showing on screen.
class DisplayRefreshClock
{
public:
    DisplayRefreshClock (juce::Component& owner, double intervalMs, std::function<void()> update);

    // One screen refresh at the given time (milliseconds on any steady clock): calls the update
    // when it is due. The screen's refreshes call this while the owner is showing; tests call it
    // with their own times.
    void refreshAt (double nowMs);

private:
    bool isVisibleInWindow() const;

    juce::Component& owner;
    const double interval;
    std::function<void()> update;
    double due = 0.0, lastRefresh = -1.0;
    juce::VBlankAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (DisplayRefreshClock)
};

} // namespace korvane
