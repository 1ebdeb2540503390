/*
 * Fakes pointer moves, left clicks and key presses through XTest on one display connection, opened
 * on first use and kept for the process; every call returns false when no display is open.
 */
#include "ServerInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace serverinput
{
namespace
{
Display* display()
{
    // The static is opened only once, so a failed open leaves every later call returning false.
    static Display* d = XOpenDisplay (nullptr);
    return d;
}
} // namespace

bool moveTo (int screenX, int screenY)
{
    auto* d = display();
    if (d == nullptr)
        return false;
    XTestFakeMotionEvent (d, -1, screenX, screenY, CurrentTime);
    // Waits until the server has taken the events before returning.
    XSync (d, False);
    return true;
}

bool click()
{
    auto* d = display();
    if (d == nullptr)
        return false;
    XTestFakeButtonEvent (d, 1, True, CurrentTime);
    XTestFakeButtonEvent (d, 1, False, CurrentTime);
    XSync (d, False);
    return true;
}

bool type (const char* text)
{
    auto* d = display();
    if (d == nullptr)
        return false;
    for (const char* c = text; *c != 0; ++c)
    {
        const KeySym symbol = *c == '\n' ? XK_Return : *c == ' ' ? XK_space : (KeySym) (unsigned char) *c;
        const auto code = XKeysymToKeycode (d, symbol);
        // A character with no key in the keymap stops typing, though earlier characters are
        // already sent.
        if (code == 0)
            return false;
        XTestFakeKeyEvent (d, code, True, CurrentTime);
        XTestFakeKeyEvent (d, code, False, CurrentTime);
        XSync (d, False);
    }
    return true;
}
} // namespace serverinput
