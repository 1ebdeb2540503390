#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace korvane
{

// In a host's window, a click into the editor moves the keyboard to the editor's own window
// (the windowing layer does this on every button press), and from then on the host's keys
// (the space bar for play and stop) never reach the host. This hands the keyboard back to
// the host window that held it before the pointer came in, once a click has ended and no text
// field is being edited.
class HostKeyboardFocus
{
public:
    HostKeyboardFocus();
    ~HostKeyboardFocus();

    // The pointer is over the editor: remembers which window outside it holds the keyboard.
    void notePointerOver (juce::ComponentPeer* peer);
    // Gives the keyboard back to that window, if the editor's window holds it.
    void giveBack (juce::ComponentPeer* peer);
    // A key that reached the editor's window and that nothing in the editor used is handed on
    // to the host's window, as if it had been typed there (the windowing system delivers keys
    // to the window under the pointer when the host's window holds the keyboard). False when
    // there is no host window to hand it to.
    bool passOn (const juce::KeyPress& key);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
    unsigned long hostWindow = 0;
};

} // namespace korvane
