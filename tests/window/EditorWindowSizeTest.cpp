// The editor's window sized from outside, as a host or window manager sizes the frame: the X
// server resizes the window and the editor hears of it through its peer. At any proportions the
// whole main screen shows at the largest size that fits, centred, every control where it is drawn.
#include "entry/ThisPlugin.h"
#include "WindowDriver.h"

#include "widgets/CrxColourScheme.h"
#include "widgets/CrxPalette.h"

#include <X11/Xlib.h>

using namespace korvane;
using namespace windowtest;

namespace
{
// Resizes the editor's X window through a connection of its own, as another program would, and
// lets the editor take the new size from the server.
void resizeThroughTheServer (juce::Component& window, int width, int height)
{
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    XResizeWindow (display, (::Window) (juce::pointer_sized_uint) peerOf (window).getNativeHandle(), (unsigned) width, (unsigned) height);
    XSync (display, False);
    XCloseDisplay (display);
    for (int i = 0; i < 400 && (window.getWidth() != width || window.getHeight() != height); ++i)
    {
        deliverPostedMessages();
        juce::Thread::sleep (5);
    }
    ASSERT_EQ (window.getWidth(), width);
    ASSERT_EQ (window.getHeight(), height);
}

bool isInside (const juce::Component& c, const juce::Component& ancestor)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (p == &ancestor)
            return true;
    return false;
}
} // namespace

TEST (EditorWindowSize, AnySizeShowsTheWholeScreenCentredAndEveryControlAnswersWhereItIsDrawn)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    EditorOnScreen screen (processor);
    auto& editor = *screen.live.editor;
    auto& main = screen.main();
    // Shown and painted once, as a host shows it before anyone sizes its frame.
    for (int i = 0; i < 40; ++i)
    {
        deliverPostedMessages();
        juce::Thread::sleep (5);
    }

    for (const auto& size : { juce::Point<int> (1500, 648), { 1452, 698 }, { 800, 900 }, { 1500, 648 }, { 1200, 675 }, { 961, 540 } })
    {
        resizeThroughTheServer (screen.window(), size.x, size.y);
        const juce::String at = juce::String (size.x) + " x " + juce::String (size.y);

        // The main screen: the screen's proportions, as large as fits, centred.
        const auto content = main.getBounds();
        EXPECT_TRUE (content.getWidth() == size.x || content.getHeight() == size.y) << at;
        EXPECT_NEAR ((double) content.getWidth() / content.getHeight(), KorvaneAudioProcessorEditor::aspectRatio, 0.01) << at;
        EXPECT_LE (std::abs (content.getCentreX() - size.x / 2), 1) << at;
        EXPECT_LE (std::abs (content.getCentreY() - size.y / 2), 1) << at;

        // Every control lies inside the screen and a click at its centre reaches it.
        std::vector<juce::Component*> controls;
        for (int s = 0; s < 16; ++s)
            controls.push_back (&main.getStepButton (s));
        for (int i = 0; i < 8; ++i)
            controls.push_back (&main.getPatternButton (i));
        for (auto name : { "SAVE", "UNDO", "REDO", "NEXT", "PREV" })
            controls.push_back (&screen.live.control (name));
        controls.push_back (&main.getPresetNameLabel());
        controls.push_back (&main.getChannelNameLabel());
        for (auto* c : controls)
        {
            if (! c->isShowing())
                continue;
            const auto drawn = editor.getLocalArea (c, c->getLocalBounds());
            EXPECT_TRUE (content.contains (drawn)) << at << ": " << c->getName() << " at " << drawn.toString();
            auto* hit = editor.getComponentAt (drawn.getCentre());
            EXPECT_TRUE (hit != nullptr && isInside (*hit, *c)) << at << ": a click at the centre of " << c->getName()
                                                                 << " reaches " << (hit != nullptr ? hit->getName() : "nothing");
        }

        // The picture: the bands beside the screen are the background colour, no stale pixels.
        const auto picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        const auto background = palette::charcoal.brighter (CrxColourScheme::editorBrightness);
        for (const auto& p : { juce::Point<int> (1, 1), { size.x - 2, size.y - 2 }, { 1, size.y - 2 }, { size.x - 2, 1 } })
            if (! content.contains (p))
            {
                EXPECT_EQ (picture.getPixelAt (p.x, p.y).getARGB(), background.getARGB()) << at << " at " << p.toString();
            }

        // A click on a step in the new layout changes that step.
        const float before = processor.getStepLength (5);
        clickCentreOf (main.getStepButton (5));
        EXPECT_NE (processor.getStepLength (5), before) << at;
    }
}
