#pragma once

// Works components on a display as the windowing system does: mouse and key events are handed
// to the window's peer, which finds the component under the pointer (hit tests, overlaps and
// all) and the component with the keyboard focus by itself.
#include "../EditorTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <stdexcept>

namespace juce
{
// JUCE's own step of its message loop (juce_events); the tests deliver what a window posted to
// itself with it, as the application's loop would.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace windowtest
{

// Delivers the messages posted so far (a text field reports Return and Escape that way), as the
// application's message loop would between two events.
inline void deliverPostedMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

inline juce::ComponentPeer& peerOf (juce::Component& c)
{
    if (auto* peer = c.getPeer())
        return *peer;
    throw std::runtime_error ("the component is not on the screen");
}

// The clock of the synthetic events: one second between gestures, so that separate clicks never
// count as a double click, and 20 ms between the events of one gesture.
inline juce::int64 nextGestureTime()
{
    static juce::int64 time = juce::Time::currentTimeMillis();
    time += 1000;
    return time;
}

// A mouse event at a point of `c` (in its own coordinates), as the peer of its window receives it.
inline void mouseEventAt (juce::Component& c, juce::Point<int> p, juce::ModifierKeys buttons, juce::int64 time)
{
    auto& peer = peerOf (c);
    const auto inPeer = peer.getComponent().getLocalPoint (&c, p).toFloat();
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, buttons,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}

// The pointer moves to the point, then presses and releases the left button `clicks` times in
// quick succession (2 is a double click).
inline void clickAt (juce::Component& c, juce::Point<int> p, int clicks = 1)
{
    auto time = nextGestureTime();
    mouseEventAt (c, p, {}, time);
    for (int i = 0; i < clicks; ++i)
    {
        mouseEventAt (c, p, juce::ModifierKeys::leftButtonModifier, time += 20);
        mouseEventAt (c, p, {}, time += 20);
    }
}

// A click at the centre of where `c` is on the screen; whatever lies there receives it.
inline void clickCentreOf (juce::Component& c, int clicks = 1)
{
    clickAt (c, c.getLocalBounds().getCentre(), clicks);
}

// A key press as the window receives it: to the component with the keyboard focus, or to the
// window itself, and up through the parents until one takes it.
inline bool pressKey (juce::Component& inWindow, const juce::KeyPress& key)
{
    const bool taken = peerOf (inWindow).handleKeyPress (key);
    deliverPostedMessages();
    return taken;
}

// The pointer moves to a point of `c` without a button held.
inline void moveTo (juce::Component& c, juce::Point<int> p)
{
    mouseEventAt (c, p, {}, nextGestureTime());
}

// The plug-in's editor in a window of its own, as a host shows it.
struct EditorOnScreen
{
    explicit EditorOnScreen (korvane::KorvaneAudioProcessor& p) : live (p)
    {
        live.editor->addToDesktop (0);
        live.editor->setVisible (true);
    }
    ~EditorOnScreen() { live.editor->removeFromDesktop(); }

    juce::Component& window() const { return *live.editor; }
    korvane::MainEditorComponent& main() const { return live.main; }

    testsupport::LiveEditor live;
};

} // namespace windowtest
