#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{

// Names the window for the desktop's tools as well (task bars, wmctrl, window switchers): the
// window system's older name property carries the title already; this adds the UTF-8 name
// that desktop tools read (_NET_WM_NAME and _NET_WM_ICON_NAME) and the machine's name. Does nothing for a component
// that is not on the desktop.
void setDesktopWindowTitle (juce::Component& window, const juce::String& title);

} // namespace korvane
