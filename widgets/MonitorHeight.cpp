/*
 * Returns the total-area height of the desktop's first display, or the fallback when the list is
 * empty or reports zero or less.
 */
#include "widgets/MonitorHeight.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{

int getMonitorHeight()
{
    const auto& displays = juce::Desktop::getInstance().getDisplays().displays;
    if (displays.isEmpty() || displays.getReference (0).totalArea.getHeight() <= 0)
        return fallbackMonitorHeight;
    return displays.getReference (0).totalArea.getHeight();
}

} // namespace korvane
