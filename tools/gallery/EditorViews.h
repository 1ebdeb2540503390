#pragma once

#include <juce_core/juce_core.h>

// Draws the whole editor in each of its views (normal, expert, bypass, mute all, both,
// triplet, save dialog, info screen, resizing) at 540 and 864 pixels high, into PNG files, and
// reports how long a full refresh (a preset load) takes.
void editorViews (const juce::File& folder);
