#pragma once

// Shared by the editor and widget tests: rendering a component without a window, synthetic
// mouse events, and colour comparisons with a tolerance for anti-aliasing.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace testsupport
{

inline juce::Image render (juce::Component& c, float scale = 1.0f)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
}

inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods,
                                    juce::Point<float> downPosition, int clicks = 1, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, downPosition, now, clicks, dragged);
}

// A press and release at the centre of the component with the given button and keys held.
inline void click (juce::Component& c, juce::ModifierKeys mods)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    c.mouseDown (mouseEvent (c, centre, mods, centre));
    c.mouseUp (mouseEvent (c, centre, mods, centre));
}

inline void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys keys = {})
{
    const auto held = keys.withFlags (juce::ModifierKeys::leftButtonModifier);
    c.mouseDown (mouseEvent (c, from, held, from));
    c.mouseDrag (mouseEvent (c, juce::Point<float> ((from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f), held, from, 1, true));
    c.mouseDrag (mouseEvent (c, to, held, from, 1, true));
    c.mouseUp (mouseEvent (c, to, keys.withFlags (juce::ModifierKeys::leftButtonModifier), from, 1, true));
}

inline bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
        && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
        && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance
        && std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance;
}

// The colour of a pixel as it would appear on an opaque background of the given colour.
inline juce::Colour onBackground (const juce::Image& image, int x, int y, juce::Colour background)
{
    return background.overlaidWith (image.getPixelAt (x, y));
}

} // namespace testsupport
