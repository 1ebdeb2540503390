#include "widgets/DisplayRefreshClock.h"

namespace korvane
{

DisplayRefreshClock::DisplayRefreshClock (juce::Component& c, double intervalMs, std::function<void()> u)
    : owner (c), interval (intervalMs), update (std::move (u)),
      attachment (&c, [this]
                  {
                      if (isVisibleInWindow())
                          refreshAt (juce::Time::getMillisecondCounterHiRes());
                  })
{
}

bool DisplayRefreshClock::isVisibleInWindow() const
{
    // A hidden display (another view in front, a closed panel) does no work. Not isShowing():
    // that asks the window system whether the window is minimised, a round trip every frame.
    for (auto* c = &owner; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;
    return true;
}

void DisplayRefreshClock::refreshAt (double nowMs)
{
    // Half the time since the last screen refresh: an update due before the middle of the next
    // frame period is taken now, one due later waits for that frame.
    const double halfFrame = lastRefresh < 0.0 ? 0.0 : 0.5 * (nowMs - lastRefresh);
    lastRefresh = nowMs;
    if (nowMs + halfFrame < due)
        return;
    // A screen slower than the interval, or a pause, restarts the schedule from now.
    due += interval;
    if (due <= nowMs)
        due = nowMs + interval;
    update();
}

} // namespace korvane
