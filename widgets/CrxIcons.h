#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvane
{

// The vector icons and the logo carried with the plug-in, drawn in black so that a user can
// recolour them.
enum class CrxIcon
{
    arrowDown, next, previous, undo, redo, play, stop, autoRun, linkArrow,
    shiftLeft, shiftRight, copy, paste, random, init, wordmark, logoMark, signature, sideLogo, familyBadge
};

// The embedded file name of an icon ("icon-play.svg").
const char* iconFileName (CrxIcon icon) noexcept;

// A new drawable of the icon with its black replaced by the given colour; null only when the
// embedded document is missing or unreadable.
std::unique_ptr<juce::Drawable> createIcon (CrxIcon icon, juce::Colour colour = juce::Colours::black);

} // namespace korvane
