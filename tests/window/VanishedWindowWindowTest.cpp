// A host's windows, and the frames a window manager puts around them, can go away while the
// editor still asks the server about them. In a plug-in the server's error for such a question
// would reach the host's own error handler, and a toolkit's default handler ends the host: the
// editor answers those errors itself, and only those.
#include "entry/ThisPlugin.h"
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
// Xlib names its key event type KeyPress, the framework its key class.
#undef KeyPress

#include "WindowDriver.h"

using namespace korvane;
using namespace windowtest;

namespace
{
int errorsSeen = 0;
int countError (Display*, XErrorEvent*)
{
    ++errorsSeen;
    return 0;
}

// The process's error handler, as a host installs it, for the length of a test.
struct HostErrorHandler
{
    HostErrorHandler() : previous (XSetErrorHandler (countError)) { errorsSeen = 0; }
    ~HostErrorHandler() { XSetErrorHandler (previous); }
    XErrorHandler previous;
};
} // namespace

TEST (VanishedHostWindows, QuestionsAboutAWindowThatWentAwayNeverReachTheHostsErrorHandler)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    Display* hostDisplay = XOpenDisplay (nullptr);
    ASSERT_NE (hostDisplay, nullptr);
    const auto root = DefaultRootWindow (hostDisplay);
    const ::Window host = XCreateSimpleWindow (hostDisplay, root, 0, 0, 1000, 600, 0, 0, 0);
    XMapWindow (hostDisplay, host);
    XSync (hostDisplay, False);

    {
        testsupport::LiveEditor live (processor);
        live.editor->setSize (960, 540);
        live.editor->addToDesktop (0, (void*) (juce::pointer_sized_uint) host);
        live.editor->setVisible (true);
        deliverPostedMessages();

        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        // A window of the host's that is gone by the time the editor asks about it.
        const ::Window gone = XCreateSimpleWindow (hostDisplay, root, 0, 0, 10, 10, 0, 0, 0);
        XSync (hostDisplay, False);
        XDestroyWindow (hostDisplay, gone);
        XSync (hostDisplay, False);

        HostErrorHandler handler;
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            ::Window r = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            EXPECT_EQ (XQueryTree (display, gone, &r, &parent, &children, &count), 0) << "the question has no answer";
            XWindowAttributes attributes {};
            EXPECT_EQ (XGetWindowAttributes (display, gone, &attributes), 0);
            int x = 0, y = 0;
            ::Window child = 0;
            EXPECT_EQ (XTranslateCoordinates (display, gone, root, 0, 0, &x, &y, &child), False);
            XSetInputFocus (display, gone, RevertToParent, CurrentTime);
            XSync (display, False);
        }
        // The framework's own questions on a click and a focus change.
        live.editor->getPeer()->isFocused();
        live.editor->getScreenPosition();
        deliverPostedMessages();
        EXPECT_EQ (errorsSeen, 0) << "the host's handler saw no error";

        // Every other error still goes where it went: nothing else is hidden.
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            if (char* name = XGetAtomName (display, (Atom) 0x7ffffff0))
                XFree (name);
            XSync (display, False);
        }
        EXPECT_EQ (errorsSeen, 1) << "an atom that does not exist is still reported";
        live.editor->removeFromDesktop();
    }
    XDestroyWindow (hostDisplay, host);
    XCloseDisplay (hostDisplay);
}
