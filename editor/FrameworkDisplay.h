#pragma once

namespace korvane
{

// The framework's own connection to the X server, as the editor sees it inside a host.
namespace frameworkdisplay
{
    // A host's windows (and a window manager's frames around them) can go away between two
    // requests the framework makes about them (is the editor focused, where is it on screen).
    // The server then answers with an error that, in a plug-in, would reach the host's error
    // handler, and a toolkit's default handler ends the host. This answers those errors on the
    // framework's connection itself, as "no such window": only a window or drawable that is gone,
    // and only for requests that ask about a window or set the keyboard focus. Idempotent; does
    // nothing without an X display.
    void answerErrorsAboutVanishedWindows();

    // Sends what the framework has buffered (a focus change on a button press) and waits until
    // the server has done it, so that a second connection reads the server's state after it.
    void flush();

    // Whether the editor's window takes keys from the server. A window that does not take them
    // lets each key go on to the host's window around it, as the server delivers a key to the
    // window under the pointer inside the focused one and then up through its parents: so a
    // host that keeps the keyboard on its own window (a toolkit's top-level window holding the
    // editor) gets its keys (space: play and stop) even while the pointer is over the editor.
    void takeKeys (unsigned long window, bool shouldTake);
}

} // namespace korvane
