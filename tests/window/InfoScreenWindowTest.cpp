// The info screen in a window, worked by clicks and keys that the window's peer delivers.
#include "entry/ThisPlugin.h"
#include "StandaloneOnScreen.h"
#include "WindowDriver.h"

using namespace korvane;
using namespace windowtest;

TEST (InfoScreenInAWindow, CloseAnswersOnItsWholeAreaAndEscapeClosesTheScreen)
{
    KorvaneAudioProcessor processor { thisPlugin::setup() };
    EditorOnScreen screen (processor);
    auto& main = screen.main();
    auto& info = main.getInfoScreen();
    auto& close = info.getCloseButton();
    auto openByTheLogo = [&]
    {
        clickAt (main, main.getLogoArea().getCentre());
        ASSERT_TRUE (info.isShowing());
    };

    for (const int height : { 540, 676 })
    {
        screen.window().setSize (juce::roundToInt ((float) height * KorvaneAudioProcessorEditor::aspectRatio), height);
        // The centre, and rows from near the top edge to near the bottom edge of CLOSE.
        for (const float row : { 0.5f, 0.05f, 0.25f, 0.75f, 0.95f })
        {
            openByTheLogo();
            clickAt (close, { close.getWidth() / 2, juce::roundToInt (row * (float) (close.getHeight() - 1)) });
            EXPECT_FALSE (info.isVisible()) << height << " pixels high, at " << row << " of CLOSE's height";
            EXPECT_TRUE (main.getStepButton (0).isShowing());
        }

        openByTheLogo();
        EXPECT_TRUE (pressKey (screen.window(), juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_FALSE (info.isVisible()) << height;

        // With the keyboard in one of the screen's text areas as well.
        openByTheLogo();
        clickCentreOf (const_cast<juce::TextEditor&> (info.getAboutText()));
        EXPECT_TRUE (pressKey (screen.window(), juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_FALSE (info.isVisible()) << height;
    }
}
