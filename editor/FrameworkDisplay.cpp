// The framework's display and its X declarations are reached through its own header; this file is
// compiled without the precompiled header, which includes the framework without them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/FrameworkDisplay.h"

#include <X11/Xlibint.h>
#include <X11/Xproto.h>

namespace korvane::frameworkdisplay
{
namespace
{
    // The connection the error answer is installed on; forgotten when that connection closes, so
    // that a new one at the same address gets it again.
    ::Display* guardedDisplay = nullptr;

    ::Display* frameworkDisplay()
    {
        return juce::XWindowSystem::getInstance()->getDisplay();
    }

    bool asksAboutAWindow (int request)
    {
        switch (request)
        {
            case X_GetWindowAttributes:
            case X_GetGeometry:
            case X_QueryTree:
            case X_GetProperty:
            case X_TranslateCoords:
            case X_SetInputFocus:
                return true;
            default:
                return false;
        }
    }

    int answerError (::Display*, xError* error, XExtCodes*, int* returned)
    {
        const bool windowGone = error->errorCode == BadWindow || error->errorCode == BadDrawable;
        // Setting the focus to a window that was unmapped a moment ago is refused the same way.
        const bool focusRefused = error->errorCode == BadMatch && error->majorCode == X_SetInputFocus;
        if (! asksAboutAWindow (error->majorCode) || ! (windowGone || focusRefused))
            return 0;
        *returned = 0;   // the request reports failure (a query returns no result)
        return 1;
    }

    int forgetDisplay (::Display* display, XExtCodes*)
    {
        if (display == guardedDisplay)
            guardedDisplay = nullptr;
        return 0;
    }
}

void answerErrorsAboutVanishedWindows()
{
    auto* display = frameworkDisplay();
    if (display == nullptr || display == guardedDisplay)
        return;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    if (auto* codes = XAddExtension (display))
    {
        XESetError (display, codes->extension, answerError);
        XESetCloseDisplay (display, codes->extension, forgetDisplay);
        guardedDisplay = display;
    }
}

void flush()
{
    if (auto* display = frameworkDisplay())
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xSync (display, False);
    }
}

void takeKeys (unsigned long window, bool shouldTake)
{
    auto* display = frameworkDisplay();
    if (display == nullptr || window == 0)
        return;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, (::Window) window, &attributes) == 0)
        return;
    constexpr long keys = KeyPressMask | KeyReleaseMask;
    const long mask = shouldTake ? (attributes.your_event_mask | keys) : (attributes.your_event_mask & ~keys);
    if (mask != attributes.your_event_mask)
    {
        XSelectInput (display, (::Window) window, mask);
        // At once: the next key may already be on its way.
        XFlush (display);
    }
}

} // namespace korvane::frameworkdisplay
