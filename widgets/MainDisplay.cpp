/*
 * Reads the full height of the first display the desktop lists, returning the fallback when none
 * is listed or its height is not positive.
 */
#include "widgets/MainDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{

int getMainDisplayHeight()
{
    const auto& displays = juce::Desktop::getInstance().getDisplays().displays;
    if (displays.isEmpty() || displays.getReference (0).totalArea.getHeight() <= 0)
        return fallbackDisplayHeight;
    return displays.getReference (0).totalArea.getHeight();
}

} // namespace korvane
