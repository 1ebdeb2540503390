// A bare X server (no window manager) lacks atoms such as WM_PROTOCOLS that JUCE uses only if
// they exist; without them it sets and reads properties with atom 0. The atoms are made here,
// on a connection kept open so that the server keeps them, before JUCE connects. Any X error
// left is reported and the tests go on, as JUCE's own applications do, where Xlib's default
// handler would end the process.
#include <X11/Xlib.h>

#include <cstdio>

namespace
{
int reportXError (Display* display, XErrorEvent* event)
{
    char text[256] = "";
    XGetErrorText (display, event->error_code, text, sizeof (text));
    std::fprintf (stderr, "X error (request %d): %s\n", (int) event->request_code, text);
    return 0;
}

bool prepareTheServer()
{
    XSetErrorHandler (reportXError);
    if (Display* display = XOpenDisplay (nullptr))
    {
        const char* names[] = { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE",
                                "_NET_WM_STATE_HIDDEN", "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS" };
        for (const char* name : names)
            XInternAtom (display, name, False);
        XSync (display, False);
        return true;
    }
    return false;
}

const bool serverPrepared = prepareTheServer();
} // namespace
