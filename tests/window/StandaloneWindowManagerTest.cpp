// The Standalone's window sized by a window manager, through the X server as desktop tools and
// tiling window managers do: maximised, tiled to a size of other proportions, asked to be too
// small. Needs a window manager; the test command runs it under openbox.
#include "StandaloneOnScreen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace korvane;
using namespace windowtest;

namespace
{
bool windowManagerRunning (Display* display)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const auto check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
    const bool found = XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                           &count, &after, &data) == Success
                       && count == 1;
    if (data != nullptr)
        XFree (data);
    return found;
}

// Lets the window take what the window manager did, until its size stops changing.
void settle (juce::Component& window)
{
    auto last = window.getBounds();
    for (int quiet = 0, i = 0; quiet < 20 && i < 600; ++i)
    {
        deliverPostedMessages();
        juce::Thread::sleep (5);
        quiet = window.getBounds() == last ? quiet + 1 : 0;
        last = window.getBounds();
    }
}

void setMaximised (Display* display, ::Window window, bool on)
{
    XEvent e {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom (display, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = on ? 1 : 0;
    e.xclient.data.l[1] = (long) XInternAtom (display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    e.xclient.data.l[2] = (long) XInternAtom (display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    e.xclient.data.l[3] = 1;
    XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync (display, False);
}

juce::String utf8Property (Display* display, ::Window window, const char* name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    juce::String text;
    if (XGetWindowProperty (display, window, XInternAtom (display, name, False), 0, 256, False,
                            XInternAtom (display, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success
        && data != nullptr)
        text = juce::String::fromUTF8 ((const char*) data, (int) count);
    if (data != nullptr)
        XFree (data);
    return text;
}

// The editor and the bar as a user sees them in the window: whole, of the editor's proportions,
// as large as fits, centred, the bar as wide as the editor and in proportion to it.
void expectWholeCentredAndProportional (StandaloneOnScreen& app, const juce::String& when)
{
    auto& content = *app.window->getContentComponent();
    auto& editor = app.editor();
    auto& bar = *app.find<juce::Label> ("Message").getParentComponent();
    const auto area = content.getLocalBounds();
    const auto e = editor.getBounds();
    const auto b = content.getLocalArea (&bar, bar.getLocalBounds());

    EXPECT_TRUE (area.contains (e)) << when << ": editor " << e.toString() << " in " << area.toString();
    EXPECT_TRUE (area.contains (b)) << when << ": bar " << b.toString();
    EXPECT_NEAR ((double) e.getWidth() / e.getHeight(), KorvaneAudioProcessorEditor::aspectRatio, 0.01) << when;
    EXPECT_LE (std::abs (e.getCentreX() - area.getCentreX()), 1) << when;
    EXPECT_LE (std::abs ((b.getY() + e.getBottom()) / 2 - area.getCentreY()), 1) << when;
    EXPECT_TRUE (e.getWidth() >= area.getWidth() - 2 || area.getHeight() - (e.getBottom() - b.getY()) <= 2)
        << when << ": as large as fits, " << e.toString() << " in " << area.toString();
    EXPECT_EQ (b.getX(), e.getX()) << when;
    EXPECT_NEAR (b.getWidth(), e.getWidth(), 1) << when;
    EXPECT_NEAR (b.getBottom(), e.getY(), 1) << when;
    EXPECT_NEAR ((double) b.getHeight(), TransportBar::height * juce::jmax (1.0, e.getHeight() / 540.0), 1.0) << when << ": the bar in proportion";

    // The picture: the window's colour around the two, the editor's main screen inside.
    const auto picture = content.createComponentSnapshot (area, true, 1.0f);
    for (const auto& p : { area.getTopLeft(), area.getBottomRight() - juce::Point<int> (1, 1) })
        if (! e.contains (p) && ! b.contains (p))
        {
            EXPECT_EQ (picture.getPixelAt (p.x, p.y).getARGB(), juce::Colour (0xff202428).getARGB()) << when << " at " << p.toString();
        }
}
} // namespace

TEST (StandaloneWindowManager, MaximisedTiledOrTooSmallTheEditorStaysWholeCentredAndProportional)
{
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    if (! windowManagerRunning (display))
    {
        XCloseDisplay (display);
        GTEST_SKIP() << "no window manager on this display";
    }

    StandaloneOnScreen app;
    settle (*app.window);
    const auto window = (::Window) (juce::pointer_sized_uint) app.window->getPeer()->getNativeHandle();
    EXPECT_EQ (utf8Property (display, window, "_NET_WM_NAME"), "Korvane") << "desktop tools find the window by its name";
    const auto opened = app.window->getBounds();
    expectWholeCentredAndProportional (app, "as opened");

    setMaximised (display, window, true);
    settle (*app.window);
    EXPECT_GT (app.window->getWidth(), opened.getWidth()) << "maximised";
    expectWholeCentredAndProportional (app, "maximised");
    EXPECT_GT (app.editor().getWidth(), 1500) << "maximised on a 1920 x 1080 screen";

    setMaximised (display, window, false);
    settle (*app.window);

    for (const auto& size : { juce::Point<int> (1900, 1000), { 1300, 1000 }, { 300, 200 } })
    {
        XMoveResizeWindow (display, window, 0, 0, (unsigned) size.x, (unsigned) size.y);
        XSync (display, False);
        settle (*app.window);
        const juce::String when = "sized to " + juce::String (size.x) + " x " + juce::String (size.y);
        expectWholeCentredAndProportional (app, when);
        EXPECT_GE (app.editor().getWidth(), TransportBar::minimumWidth) << when;
    }

    // Below the smallest size the window manager kept the smallest: the editor at its minimum.
    XSizeHints hints {};
    long supplied = 0;
    ASSERT_NE (XGetWMNormalHints (display, window, &hints, &supplied), 0);
    EXPECT_TRUE ((hints.flags & PMinSize) != 0) << "the window manager is told the smallest size";
    EXPECT_GE (app.window->getWidth(), hints.min_width);
    XCloseDisplay (display);
}
