// A host's window with the editor embedded in it, clicked from the X server: after a click the
// host's window has the keyboard again (its space bar plays and stops), unless a text field of
// the editor is being edited.
#include "entry/ThisPlugin.h"
#include "WindowDriver.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Xlib names its key event type KeyPress, the framework its key class.
constexpr int xKeyPressEvent = KeyPress;
#undef KeyPress

using namespace korvane;
using namespace windowtest;

namespace
{
// A host's window with the editor inside it, as a host embeds a plug-in's editor, and button
// presses sent to the editor's window as the X server delivers a click.
struct EmbeddedInAHostWindow
{
    explicit EmbeddedInAHostWindow (KorvaneAudioProcessor& p) : live (p)
    {
        display = XOpenDisplay (nullptr);
        host = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1100, 700, 0, 0, 0);
        XSelectInput (display, host, KeyPressMask);
        XMapWindow (display, host);
        XSync (display, False);
        waitUntilViewable (host);
        XSetInputFocus (display, host, RevertToParent, CurrentTime);
        XSync (display, False);

        live.editor->setSize (960, 540);
        live.editor->addToDesktop (0, (void*) (juce::pointer_sized_uint) host);
        live.editor->setVisible (true);
        waitUntilViewable (editorWindow());
    }
    ~EmbeddedInAHostWindow()
    {
        live.editor->removeFromDesktop();
        XDestroyWindow (display, host);
        XCloseDisplay (display);
    }

    ::Window editorWindow() const { return (::Window) (juce::pointer_sized_uint) live.editor->getPeer()->getNativeHandle(); }

    ::Window focus() const
    {
        deliverPostedMessages();
        XSync (display, False);
        ::Window w = 0;
        int revert = 0;
        XGetInputFocus (display, &w, &revert);
        return w;
    }

    void waitUntilViewable (::Window w) const
    {
        for (int i = 0; i < 200; ++i)
        {
            XWindowAttributes a {};
            if (XGetWindowAttributes (display, w, &a) != 0 && a.map_state == IsViewable)
                return;
            deliverPostedMessages();
            juce::Thread::sleep (5);
        }
    }

    // The pointer comes in over the control, then a left click at its centre arrives from the
    // server: the press moves the keyboard to the editor's window, as the windowing layer does.
    void clickFromTheServer (juce::Component& c)
    {
        const auto p = live.editor->getLocalPoint (&c, c.getLocalBounds().getCentre());
        moveTo (*live.editor, p);
        for (const int type : { ButtonPress, ButtonRelease })
        {
            XEvent e {};
            e.xbutton.type = type;
            e.xbutton.display = display;
            e.xbutton.window = editorWindow();
            e.xbutton.root = DefaultRootWindow (display);
            e.xbutton.x = p.x;
            e.xbutton.y = p.y;
            e.xbutton.button = Button1;
            e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            e.xbutton.same_screen = True;
            e.xbutton.time = CurrentTime;
            XSendEvent (display, editorWindow(), False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
            XSync (display, False);
            for (int i = 0; i < 20; ++i)
            {
                deliverPostedMessages();
                juce::Thread::sleep (2);
            }
        }
    }

    // The pointer moves over the centre of `c` and a key is typed, both as real input through
    // the server (XTest): the server routes the key by its own rules, to whichever window asks.
    void pointerOver (juce::Component& c)
    {
        const auto p = live.editor->getLocalPoint (&c, c.getLocalBounds().getCentre());
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates (display, editorWindow(), DefaultRootWindow (display), p.x, p.y, &x, &y, &child);
        XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
        settle();
    }
    void typeFromTheServer (KeySym symbol)
    {
        const auto code = XKeysymToKeycode (display, symbol);
        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
        settle();
    }
    void settle() const
    {
        for (int i = 0; i < 20; ++i)
        {
            XSync (display, False);
            deliverPostedMessages();
            juce::Thread::sleep (2);
        }
    }
    // The next key press that reached the host's window, if one did.
    bool hostReceivedKey (XKeyEvent& key)
    {
        XEvent e {};
        for (int i = 0; i < 50; ++i)
        {
            XSync (display, False);
            if (XCheckTypedWindowEvent (display, host, xKeyPressEvent, &e))
            {
                key = e.xkey;
                return true;
            }
            juce::Thread::sleep (2);
        }
        return false;
    }
    void forgetKeysReceived()
    {
        XSync (display, False);
        XEvent e;
        while (XCheckTypedWindowEvent (display, host, xKeyPressEvent, &e)) {}
    }

    testsupport::LiveEditor live;
    Display* display = nullptr;
    ::Window host = 0;
};
} // namespace

TEST (HostKeysInAWindow, AfterAClickTheHostsWindowHasTheKeyboardAgainUnlessATextFieldIsEdited)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    EmbeddedInAHostWindow embedded (processor);
    auto& main = embedded.live.main;
    ASSERT_EQ (embedded.focus(), embedded.host);

    const float before = processor.getStepLength (2);
    embedded.clickFromTheServer (main.getStepButton (2));
    ASSERT_NE (processor.getStepLength (2), before) << "the click reached the step";
    const float stepAfterClick = processor.getStepLength (2);
    EXPECT_EQ (embedded.focus(), embedded.host) << "the host's keys (space: play) go to the host again";

    // A key that still reaches the editor's window (the pointer is over it) and that the editor
    // has no use for is handed to the host's window.
    XSync (embedded.display, False);
    XEvent drained;
    while (XCheckTypedWindowEvent (embedded.display, embedded.host, xKeyPressEvent, &drained)) {}
    EXPECT_TRUE (pressKey (*embedded.live.editor, juce::KeyPress (juce::KeyPress::spaceKey, {}, ' ')));
    XEvent received {};
    bool seen = false;
    for (int i = 0; i < 100 && ! seen; ++i)
    {
        XSync (embedded.display, False);
        seen = XCheckTypedWindowEvent (embedded.display, embedded.host, xKeyPressEvent, &received);
        if (! seen)
            juce::Thread::sleep (5);
    }
    ASSERT_TRUE (seen) << "the host saw the space bar";
    EXPECT_EQ (XLookupKeysym (&received.xkey, 0), (KeySym) XK_space);
    EXPECT_EQ (processor.getStepLength (2), stepAfterClick) << "and it pressed no step";

    embedded.clickFromTheServer (embedded.live.button ("SAVE"));
    ASSERT_TRUE (main.getSaveDialog().isVisible());
    EXPECT_EQ (embedded.focus(), embedded.editorWindow()) << "the SAVE dialog's name field takes the typing";

    embedded.clickFromTheServer (main.getSaveDialog().getCancelButton());
    EXPECT_FALSE (main.getSaveDialog().isVisible());
    EXPECT_EQ (embedded.focus(), embedded.host) << "once the dialog is closed the keys are the host's";
}

// A toolkit's top-level window keeps the keyboard on itself, with the editor inside it: the
// server then sends a key typed while the pointer is over the editor to the editor's window, if
// that window asks for keys. The editor asks for them only while a text field is being edited,
// so the host's own keys (space: play and stop) reach the host as typed, not handed on.
TEST (HostKeysInAWindow, AKeyTypedOverTheEditorGoesStraightToTheHostWindowHoldingTheKeyboard)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    EmbeddedInAHostWindow embedded (processor);
    auto& main = embedded.live.main;
    ASSERT_EQ (embedded.focus(), embedded.host);

    const float before = processor.getStepLength (2);
    embedded.pointerOver (main.getStepButton (2));
    embedded.forgetKeysReceived();
    embedded.typeFromTheServer (XK_space);
    XKeyEvent key {};
    ASSERT_TRUE (embedded.hostReceivedKey (key)) << "the host saw the space bar";
    EXPECT_EQ (XLookupKeysym (&key, 0), (KeySym) XK_space);
    EXPECT_FALSE (key.send_event) << "as the server delivered it, not as the editor handed it on";
    EXPECT_EQ (processor.getStepLength (2), before);

    // Once the SAVE dialog is open, what is typed goes into its name field.
    embedded.clickFromTheServer (embedded.live.button ("SAVE"));
    ASSERT_TRUE (main.getSaveDialog().isVisible());
    embedded.pointerOver (main.getSaveDialog().getNameEditor());
    embedded.forgetKeysReceived();
    embedded.typeFromTheServer (XK_x);
    EXPECT_TRUE (main.getSaveDialog().getNameEditor().getText().endsWith ("x")) << main.getSaveDialog().getNameEditor().getText();
    EXPECT_FALSE (embedded.hostReceivedKey (key)) << "the typing is the dialog's";

    embedded.clickFromTheServer (main.getSaveDialog().getCancelButton());
    embedded.pointerOver (main.getStepButton (5));
    embedded.forgetKeysReceived();
    embedded.typeFromTheServer (XK_space);
    ASSERT_TRUE (embedded.hostReceivedKey (key)) << "with the dialog closed the keys are the host's again";
    EXPECT_FALSE (key.send_event);
    XTestFakeMotionEvent (embedded.display, -1, 1900, 1060, CurrentTime);
    XSync (embedded.display, False);
}
